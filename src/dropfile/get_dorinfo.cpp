#include "dropfile/get_dorinfo.h"

#include <array>
#include <cstdint>
#include <string>

#include "door/debug_log.h"
#include "door/door.h"
#include "door/program_end.h"
#include "dropfile/door32.h"
#include "dropfile/dorinfo.h"
#include "dropfile/drop_lines.h"
#include "dropfile/multi_node.h"
#include "dropfile/numeric_line.h"
#include "dropfile/printable_caller.h"

namespace fizz {

namespace {

constexpr std::size_t kGapLines = 21;
constexpr std::size_t kLongLayoutLines = 20;

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

void SetCommonFields(DoorState& s, std::string_view name_line) {
  s.BbsName = "BBS";
  s.SysopName = "Sysop";
  s.UserName = CutText(Door::ProperCase(name_line), kDropTextLength);
}

void ApplyGapPcBoard(DoorState& s, const std::vector<std::string>& line) {
  SetCommonFields(s, line[10]);
  ReadComPort(s, line[1]);
  s.BaudText = BaudFrom(line[5]);
  s.TimeLeft = CappedMinutes(ReadDropNumber(line[19]), s.TimeLeft);
  s.AnsiMode = StartsWith(line[20], "GR") ? 1 : 0;
  s.UserLocation = line[11];
  s.SecurityLevel = CappedSecurity(ReadDropNumber(line[15]));
}

void ApplyRemoteAccess(DoorState& s, const std::vector<std::string>& line) {
  SetCommonFields(s, line[1]);
  s.ComPort = LowByte(static_cast<std::int32_t>(ReadDropNumber(line[2])));
  s.LocalMode = s.ComPort == 0;
  s.BaudText = BaudFrom(line[3]);
  s.TimeLeft = CappedMinutes(ReadDropNumber(line[4]), s.TimeLeft);
  s.AnsiMode = StartsWith(line[5], "G") ? 1 : 0;
  s.UserLocation = "Unknown";
  s.SecurityLevel = 0;
}

void ReadDoorSys(Door& door, std::string_view dir) {
  const std::string name = FindDoorSysFile(door, dir, "door.sys");
  const DropLines lines = ReadDropLines(name, kGapLines);
  ApplyDoorSys(door, lines.line, lines.present);
  DebugLog(door, "Succesfully read Door.Sys");
}

}  // namespace

DoorSysLayout DoorSysLayoutOf(std::string_view first_line, std::size_t line_count) {
  if (line_count >= kLongLayoutLines) return DoorSysLayout::GapPcBoard;
  return first_line.size() >= 5 && first_line[4] == ':' ? DoorSysLayout::GapPcBoard
                                                        : DoorSysLayout::RemoteAccess;
}

void ReadComPort(DoorState& state, std::string_view line) {
  constexpr std::array<std::string_view, 5> kPorts = {"COM0", "COM1", "COM2", "COM3", "COM4"};
  for (std::size_t n = 0; n < kPorts.size(); ++n) {
    if (line.find(kPorts[n]) == std::string_view::npos) continue;
    state.LocalMode = n == 0;
    if (n > 0) state.ComPort = static_cast<std::uint8_t>(n - 1);
    return;
  }
}

void ApplyDoorSys(Door& door, const std::vector<std::string>& line, std::size_t line_count) {
  const bool gap = DoorSysLayoutOf(line[1], line_count) == DoorSysLayout::GapPcBoard;
  DebugLog(door, gap ? "Door.Sys is a GAP/PCBoard Style" : "Door.Sys is RemoteAccess Style");
  if (gap) {
    ApplyGapPcBoard(door.state, line);
  } else {
    ApplyRemoteAccess(door.state, line);
  }
}

void GetDorinfo(Door& door, [[maybe_unused]] std::string_view node, std::string_view dir,
                std::string_view type_name) {
  const std::string kept_dir(dir);
  if (type_name == "DOOR32.SYS") {
    ReadDoor32Sys(door, kept_dir);
  } else if (door.state.DoorSysMode) {
    ReadDoorSys(door, kept_dir);
  } else {
    ReadDorinfo(door, kept_dir, type_name);
  }
  KeepCallerRecordPrintable(door.state);

  if (door.state.StatusLineOn) door.DoorStatusLine();
  MultiNodeStep(door);
  DebugLog(door, "GetDorinfo completed successfully!");
  door.DefaultStatusPages();
}

}  // namespace fizz
