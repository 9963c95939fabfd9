#include "dropfile/read/door32.h"

#include <cstdint>
#include <string>
#include <vector>

#include "dropfile/read/numeric_line.h"

namespace fizz {

namespace {

// A time left beyond a day's minutes is a writer that gives seconds.
constexpr std::int64_t kMinutesInADay = 24 * 60;
constexpr std::int64_t kLargestNode = 99;  // two characters

std::optional<std::int16_t> MinutesLeft(std::string_view line, std::vector<std::string>& remarks) {
  const std::optional<std::int16_t> written = MinutesFromLine(line, 9, remarks);
  if (!written) return std::nullopt;
  const std::int64_t value = ReadDropNumber(line);
  return CappedMinutes(value > kMinutesInADay ? value / 60 : value);
}

// Emulation 1 ANSI, 2 AVATAR, 3 RIP, 4 the most a terminal can: all show ANSI.
std::uint8_t AnsiFrom(std::int64_t emulation) { return emulation >= 1 && emulation <= 4 ? 1 : 0; }

std::optional<std::string> NodeFrom(std::int64_t node) {
  if (node < 1 || node > kLargestNode) return std::nullopt;
  return std::to_string(node);
}

}  // namespace

bool Door32Remote(const Door32Line& line) {
  return line.commType == static_cast<int>(Door32CommType::Serial) ||
         line.commType == static_cast<int>(Door32CommType::Telnet) || line.handle == kDoor32StandardStreams;
}

std::optional<int> Door32Descriptor(const Door32Line& line) {
  if (line.handle == kDoor32StandardStreams) return 0;
  if (line.handle < 0 || line.handle > INT32_MAX) return std::nullopt;
  return static_cast<int>(line.handle);
}

DropFileRecord Door32Record(const DropLines& lines) {
  const std::vector<std::string>& line = lines.line;
  DropFileRecord record;
  record.format = DropFileFormat::Door32;
  CallerRecord& c = record.caller;
  c.BbsName = line[4].empty() ? "BBS" : line[4];
  c.SysopName = "Sysop";
  // The alias first, as the BBS's own DOOR.SYS names the caller: a board
  // that hides real names keeps them off the public table.
  c.UserName = KeptName(line[7].empty() ? line[6] : line[7]);
  c.UserLocation = "Unknown";
  c.BaudText = BaudFrom(line[3]);
  c.SecurityLevel = CappedSecurity(ReadDropNumber(line[8]));
  c.TimeLeft = MinutesLeft(line[9], record.remarks);
  c.AnsiMode = AnsiFrom(ReadDropNumber(line[10]));
  c.Node = NodeFrom(ReadDropNumber(line[11]));
  record.door32 = Door32Line{.commType = ReadDropNumber(line[1]),
                             .handle = ReadDropNumber(line[2]),
                             .handleIsNumber = DropNumber(line[2]).has_value()};
  return record;
}

}  // namespace fizz
