#include "dropfile/read/door_sys.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "dropfile/read/numeric_line.h"

namespace fizz {

namespace {

constexpr std::size_t kLongLayoutLines = 20;

CallerRecord CommonFields(std::string_view name_line) {
  CallerRecord caller;
  caller.BbsName = "BBS";
  caller.SysopName = "Sysop";
  caller.UserName = KeptName(name_line);
  return caller;
}

DropFileRecord GapPcBoard(const std::vector<std::string>& line) {
  DropFileRecord record;
  record.format = DropFileFormat::DoorSysGapPcBoard;
  record.caller = CommonFields(line[10]);
  CallerRecord& c = record.caller;
  record.port = PortFromLine(line[1]);
  c.BaudText = BaudFrom(line[5]);
  c.TimeLeft = CappedMinutes(ReadDropNumber(line[19]));
  c.AnsiMode = line[20].starts_with("GR") ? 1 : 0;
  c.UserLocation = line[11];
  c.SecurityLevel = CappedSecurity(ReadDropNumber(line[15]));
  return record;
}

DropFileRecord RemoteAccess(const std::vector<std::string>& line) {
  DropFileRecord record;
  record.format = DropFileFormat::DoorSysRemoteAccess;
  record.caller = CommonFields(line[1]);
  CallerRecord& c = record.caller;
  const std::uint8_t port = LowByte(static_cast<std::int32_t>(ReadDropNumber(line[2])));
  record.port = {.LocalMode = port == 0, .ComPort = port};
  c.BaudText = BaudFrom(line[3]);
  c.TimeLeft = CappedMinutes(ReadDropNumber(line[4]));
  c.AnsiMode = line[5].starts_with("G") ? 1 : 0;
  c.UserLocation = "Unknown";
  c.SecurityLevel = 0;
  return record;
}

}  // namespace

DoorSysLayout DoorSysLayoutOf(std::string_view first_line, std::size_t line_count) {
  if (line_count >= kLongLayoutLines) return DoorSysLayout::GapPcBoard;
  return first_line.size() >= 5 && first_line[4] == ':' ? DoorSysLayout::GapPcBoard
                                                        : DoorSysLayout::RemoteAccess;
}

PortRecord PortFromLine(std::string_view line) {
  constexpr std::array<std::string_view, 5> kPorts = {"COM0", "COM1", "COM2", "COM3", "COM4"};
  for (std::size_t n = 0; n < kPorts.size(); ++n) {
    if (line.find(kPorts[n]) == std::string_view::npos) continue;
    if (n == 0) return {.LocalMode = true, .ComPort = std::nullopt};
    return {.LocalMode = false, .ComPort = static_cast<std::uint8_t>(n - 1)};
  }
  return {};
}

DropFileRecord DoorSysRecord(const DropLines& lines) {
  const bool gap = DoorSysLayoutOf(lines.line[1], lines.present) == DoorSysLayout::GapPcBoard;
  return gap ? GapPcBoard(lines.line) : RemoteAccess(lines.line);
}

}  // namespace fizz
