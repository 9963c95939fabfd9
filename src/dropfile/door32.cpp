#include "dropfile/door32.h"

#include <cstdint>
#include <string>

#include "door/debug_log.h"
#include "door/door.h"
#include "door/program_end.h"
#include "dropfile/drop_lines.h"
#include "dropfile/numeric_line.h"
#include "platform/line/line_setting.h"

namespace fizz {

namespace {

constexpr std::size_t kDoor32Lines = 11;
// A time left beyond a day's minutes is a writer that gives seconds.
constexpr std::int64_t kMinutesInADay = 24 * 60;
constexpr std::int64_t kLargestNode = 99;  // two characters

std::int16_t MinutesLeft(std::int64_t written, std::int16_t unchanged) {
  return CappedMinutes(written > kMinutesInADay ? written / 60 : written, unchanged);
}

// Emulation 1 ANSI, 2 AVATAR, 3 RIP, 4 the most a terminal can: all show ANSI.
std::uint8_t AnsiFrom(std::int64_t emulation) { return emulation >= 1 && emulation <= 4 ? 1 : 0; }

void ApplyCaller(DoorState& s, const std::vector<std::string>& line) {
  s.BbsName = line[4].empty() ? "BBS" : line[4];
  s.SysopName = "Sysop";
  s.UserName = CutText(Door::ProperCase(line[6].empty() ? line[7] : line[6]), kDropTextLength);
  s.UserLocation = "Unknown";
  s.BaudText = BaudFrom(line[3]);
  s.SecurityLevel = CappedSecurity(ReadDropNumber(line[8]));
  s.TimeLeft = MinutesLeft(ReadDropNumber(line[9]), s.TimeLeft);
  s.AnsiMode = AnsiFrom(ReadDropNumber(line[10]));
  const std::int64_t node = ReadDropNumber(line[11]);
  if (node >= 1 && node <= kLargestNode) {
    s.LineNumber = std::to_string(node);
    s.DropFileNode = s.LineNumber;
  }
}

// A remote caller is on COM1; the line is the descriptor the BBS left open.
void TakeCallerLine(Door& door, std::int64_t comm_type, std::int64_t handle) {
  DoorState& s = door.state;
  s.LocalMode = comm_type != static_cast<int>(Door32CommType::Serial) &&
                comm_type != static_cast<int>(Door32CommType::Telnet);
  if (s.LocalMode) return;
  s.ComPort = 0;
  if (handle >= 0 && handle <= INT32_MAX) {
    s.DropFileDescriptor = static_cast<int>(handle);
    return;
  }
  if (!NamedLineSetting(door.platform.environment, s.ComPort)) {
    DebugLog(door, "Door32.Sys names no caller line and FOSSIL_COM1 is not set");
    EndProgram(exit_reason::kNoCallerLine);
  }
}

}  // namespace

void ReadDoor32Sys(Door& door, std::string_view dir) {
  const std::string name = FindDoorSysFile(door, dir, "door32.sys");
  const DropLines lines = ReadTrimmedDropLines(name, kDoor32Lines);
  ApplyCaller(door.state, lines.line);
  const std::int64_t comm_type = ReadDropNumber(lines.line[1]);
  const std::int64_t handle = ReadDropNumber(lines.line[2]);
  DebugLog(door, "Door32.Sys comm type " + std::to_string(comm_type) + ", handle " + std::to_string(handle));
  TakeCallerLine(door, comm_type, handle);
  DebugLog(door, "Succesfully read Door32.Sys");
}

}  // namespace fizz
