#include "dropfile/get_dorinfo.h"

#include <array>
#include <cstdint>
#include <string>

#include "door/debug_log.h"
#include "door/door.h"
#include "door/program_end.h"
#include "dropfile/numeric_line.h"
#include "platform/files.h"

namespace fizz {

namespace {

constexpr std::size_t kGapLines = 21;
constexpr std::size_t kRemoteAccessLines = 6;
constexpr std::size_t kNameLength = 35;
constexpr std::size_t kBaudLength = 35;
constexpr std::string_view kBaudSuffix = " BAUD,N,8,1";

using DoorSysLines = std::array<std::string, kGapLines + 1>;  // lines 1..21

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

void SetCommonFields(DoorState& s, std::string_view name_line) {
  s.BbsName = "BBS";
  s.SysopName = "Sysop";
  s.UserName = CutText(Door::ProperCase(name_line), kNameLength);
}

std::string BaudFrom(std::string_view speed_line) {
  return CutText(std::string(speed_line) + std::string(kBaudSuffix), kBaudLength);
}

void ApplyGapPcBoard(DoorState& s, const DoorSysLines& line) {
  SetCommonFields(s, line[10]);
  ReadGapPort(s, line[1]);
  s.BaudText = BaudFrom(line[5]);
  s.TimeLeft = LowWord(ReadNumericLine(line[19]));
  s.AnsiMode = StartsWith(line[20], "GR") ? 1 : 0;
  s.UserLocation = line[11];
  s.SecurityLevel = static_cast<std::uint16_t>(ReadNumericLine(line[15]));
}

void ApplyRemoteAccess(DoorState& s, const DoorSysLines& line) {
  SetCommonFields(s, line[1]);
  s.ComPort = LowByte(ReadNumericLine(line[2]));
  s.LocalMode = s.ComPort == 0;
  s.BaudText = BaudFrom(line[3]);
  s.TimeLeft = LowWord(ReadNumericLine(line[4]));
  s.AnsiMode = StartsWith(line[5], "G") ? 1 : 0;
  s.UserLocation = "Unknown";
  s.SecurityLevel = 0;
}

void ReadDoorSys(Door& door, const std::string& name) {
  files::TextReader reader;
  if (const int error = reader.Open(name, files::LineEnds::Any); error != 0) {
    RaiseRunTimeError(static_cast<std::int16_t>(error));
  }
  DoorSysLines line{};
  line[1] = reader.ReadLine();
  const DoorSysLayout layout = DoorSysLayoutOf(line[1]);
  const bool gap = layout == DoorSysLayout::GapPcBoard;
  DebugLog(door, gap ? "Door.Sys is a GAP/PCBoard Style" : "Door.Sys is RemoteAccess Style");
  const std::size_t last = gap ? kGapLines : kRemoteAccessLines;
  for (std::size_t n = 2; n <= last; ++n) line[n] = reader.ReadLine();
  if (reader.Error() != 0) RaiseRunTimeError(static_cast<std::int16_t>(reader.Error()));
  reader.Close();

  if (gap) {
    ApplyGapPcBoard(door.state, line);
  } else {
    ApplyRemoteAccess(door.state, line);
  }
  DebugLog(door, "Succesfully read Door.Sys");
}

// After a DOOR.SYS the node look-up has nothing to do but forget any old
// message file name.
void MultiNodeStep(Door& door) { door.state.MessageFileName.clear(); }

}  // namespace

DoorSysLayout DoorSysLayoutOf(std::string_view first_line) {
  return first_line.size() >= 5 && first_line[4] == ':' ? DoorSysLayout::GapPcBoard
                                                        : DoorSysLayout::RemoteAccess;
}

void ReadGapPort(DoorState& state, std::string_view line) {
  constexpr std::array<std::string_view, 5> kPorts = {"COM0:", "COM1:", "COM2:", "COM3:", "COM4:"};
  for (std::size_t n = 0; n < kPorts.size(); ++n) {
    if (line.find(kPorts[n]) == std::string_view::npos) continue;
    state.LocalMode = n == 0;
    if (n > 0) state.ComPort = static_cast<std::uint8_t>(n - 1);
    return;
  }
}

void GetDorinfo(Door& door, [[maybe_unused]] std::string_view node, std::string_view dir) {
  // The DORINFO1.DEF reader (the one that uses the node) is not built yet:
  // without it there is no drop file to read.
  if (!door.state.DoorSysMode) RaiseRunTimeError(files::kFileNotFound);

  std::string name = "door.sys";
  if (!dir.empty()) {
    name = door.CheckDir(CutText(std::string(dir))) + name;
    DebugLog(door, "Looking for " + name);
  }
  if (!door.FileExists(name)) {
    DebugLog(door, "Could not find " + name);
    EndProgram(exit_reason::kDoorSysNotFound);
  }
  ReadDoorSys(door, name);

  if (door.state.StatusLineOn) door.DoorStatusLine();
  MultiNodeStep(door);
  DebugLog(door, "GetDorinfo completed successfully!");
  door.DefaultStatusPages();
}

}  // namespace fizz
