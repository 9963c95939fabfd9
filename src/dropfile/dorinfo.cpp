#include "dropfile/dorinfo.h"

#include <vector>

#include "door/debug_log.h"
#include "door/door.h"
#include "door/program_end.h"
#include "dropfile/drop_lines.h"
#include "dropfile/get_dorinfo.h"
#include "dropfile/numeric_line.h"
#include "platform/os/ascii.h"

namespace fizz {

namespace {

constexpr std::size_t kDorinfoLines = 12;
constexpr std::string_view kFallback = "dorinfo1.def";

std::string FullName(std::string_view first, std::string_view last) {
  std::string name(first);
  if (!last.empty()) name += " " + std::string(last);
  return CutText(Door::ProperCase(name), kDropTextLength);
}

void ApplyDorinfo(DoorState& s, const std::vector<std::string>& line) {
  s.BbsName = Door::UpperStr(line[1]);
  s.SysopName = FullName(line[2], line[3]);
  ReadComPort(s, line[4]);
  s.BaudText = CutText(line[5], kDropTextLength);
  s.UserName = FullName(line[7], line[8]);
  s.UserLocation = line[9];
  s.AnsiMode = line[10] == "0" ? 0 : 1;
  s.SecurityLevel = CappedSecurity(ReadDropNumber(line[11]));
  s.TimeLeft = CappedMinutes(ReadDropNumber(line[12]), s.TimeLeft);
}

// The file to read: the one the configuration names when it is there (one per
// node on a multi-node BBS), else DORINFO1.DEF.
std::string FindDorinfo(Door& door, const std::string& prefix, std::string_view type_name) {
  const std::string told = prefix + DorinfoFileName(type_name);
  const std::string fallback = prefix + std::string(kFallback);
  DebugLog(door, "Searching For " + told);
  if (door.FileExists(told)) return told;
  DebugLog(door, "Could not find " + told);
  if (told != fallback) {
    DebugLog(door, "Searching For " + fallback);
    if (door.FileExists(fallback)) return fallback;
    DebugLog(door, "Could not find " + fallback);
  }
  EndProgram(exit_reason::kDorinfoNotFound);
}

}  // namespace

std::string DorinfoFileName(std::string_view type_name) {
  constexpr std::size_t kNumberAt = 7;  // DORINFOn.DEF
  if (type_name.size() != std::string_view("DORINFO1.DEF").size()) return std::string(kFallback);
  std::string name(kFallback);
  name[kNumberAt] = AsciiLower(type_name[kNumberAt]);
  return name;
}

void ReadDorinfo(Door& door, std::string_view dir, std::string_view type_name) {
  door.state.Ra10Mode = true;
  const std::string prefix = dir.empty() ? std::string() : door.CheckDir(dir);
  const std::string name = FindDorinfo(door, prefix, type_name);
  door.state.DropFilePath = name;
  DebugLog(door, "Reading Dorinfo");
  const DropLines lines = ReadTrimmedDropLines(name, kDorinfoLines);
  ApplyDorinfo(door.state, lines.line);
}

}  // namespace fizz
