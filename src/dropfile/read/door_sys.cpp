/*
 * Turns the lines of a DOOR.SYS into a DropFileRecord. DoorSysRecord chooses the layout, then
 * GapPcBoard or RemoteAccess fills the caller from fixed line numbers, with CommonFields setting
 * the names for both. The line vector must reach index 20 even for a short file, because the long
 * layout is indexed without a check.
 */
#include "dropfile/read/door_sys.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "dropfile/read/numeric_line.h"

namespace fizz {

namespace {

// One below the 21 lines read, so a file that lacks only the last of them still counts as long.
constexpr std::size_t kLongLayoutLines = 20;
constexpr int kDropFilePorts = 4;  // COM1 .. COM4
// Used for a run of four digits or more, so std::stoi is never given one that overflows an int.
constexpr int kManyPorts = 1000;   // a port number too long to be any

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
  c.TimeLeft = MinutesFromLine(line[19], 19, record.remarks);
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
  // An empty or unreadable port line reads as 0, which makes the visit local.
  const std::uint8_t port = LowByte(static_cast<std::int32_t>(ReadDropNumber(line[2])));
  record.port.LocalMode = port == 0;
  record.port.ComPort = port;
  c.BaudText = BaudFrom(line[3]);
  c.TimeLeft = MinutesFromLine(line[4], 4, record.remarks);
  c.AnsiMode = line[5].starts_with("G") ? 1 : 0;
  c.UserLocation = "Unknown";
  c.SecurityLevel = 0;
  return record;
}

}  // namespace

DoorSysLayout DoorSysLayoutOf(std::string_view first_line, std::size_t line_count) {
  if (line_count >= kLongLayoutLines) return DoorSysLayout::GapPcBoard;
  // In "COM1:" the colon is at index 4; the size test keeps a shorter line from being indexed
  // there.
  return first_line.size() >= 5 && first_line[4] == ':' ? DoorSysLayout::GapPcBoard
                                                        : DoorSysLayout::RemoteAccess;
}

PortRecord PortFromLine(std::string_view line) {
  // A "COM" with no digit after it is passed over: in "COMPUTER COM2:" the first match has no
  // digits, the second gives port 2 and so ComPort 1.
  for (std::size_t at = line.find("COM"); at != std::string_view::npos; at = line.find("COM", at + 1)) {
    const std::string_view rest = line.substr(at + 3);
    // When the digits run to the end of the line the search gives npos, which min turns into the
    // length of the rest.
    const std::size_t digits = std::min(rest.find_first_not_of("0123456789"), rest.size());
    if (digits == 0) continue;
    // COM10 is port ten, not COM1 with a 0 after it.
    const int port = digits > 3 ? kManyPorts : std::stoi(std::string(rest.substr(0, digits)));
    PortRecord record;
    if (port == 0) {
      record.LocalMode = true;
    } else if (port > kDropFilePorts) {
      // LocalMode and ComPort stay empty here, so the record alone claims neither a local visit
      // nor a usable port.
      record.absentPort = port;
    } else {
      record.LocalMode = false;
      record.ComPort = static_cast<std::uint8_t>(port - 1);
    }
    return record;
  }
  return {};
}

DropFileRecord DoorSysRecord(const DropLines& lines) {
  const bool gap = DoorSysLayoutOf(lines.line[1], lines.present) == DoorSysLayout::GapPcBoard;
  return gap ? GapPcBoard(lines.line) : RemoteAccess(lines.line);
}

}  // namespace fizz
