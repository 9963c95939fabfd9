#include "dropfile/multi_node.h"

#include <algorithm>
#include <cstdint>

#include "door/door.h"
#include "door/door_state.h"
#include "platform/os/environment.h"
#include "platform/os/files.h"

namespace fizz {

namespace {

constexpr std::uint32_t kRa10Record = 67;
constexpr std::uint32_t kRa110Record = 104;

// RemoteAccess 1.0x keeps 67-byte records, 1.10 104-byte ones; a file whose
// size is a whole number of the short ones (none at all included) is 1.0x.
bool IsRa110(std::string_view useron) { return files::FileSizeOf(useron) % kRa10Record != 0; }

// A record's leading name: a length byte, then the characters.
std::string RecordName(std::string_view record) {
  const std::size_t length = std::min<std::size_t>(static_cast<std::uint8_t>(record[0]), record.size() - 1);
  return std::string(record.substr(1, length));
}

// The BBS system directory as configured: RA, else QUICK; empty for neither.
std::string ConfiguredSystemDir(const Environment& environment) {
  std::string dir = environment.Get("RA").value_or("");
  if (dir.empty()) dir = environment.Get("QUICK").value_or("");
  return dir;
}

}  // namespace

std::int16_t FindNodeNumber(std::string_view useron, std::string_view caller, bool ra110, ReadingLog& log) {
  const std::uint32_t record_size = ra110 ? kRa110Record : kRa10Record;
  std::string records;
  if (files::ReadWholeFile(useron, records) != 0) return 0;
  std::int16_t node = -1;
  std::int16_t number = 1;
  for (std::size_t at = 0; at < records.size(); at += record_size, ++number) {
    if (records.size() - at < record_size) {
      log.end = RunTimeErrorHere(files::kDiskReadError);
      return node;
    }
    // The caller's name lost its control characters when it was read; so
    // does each record's, so the two still match.
    const std::string name = PrintableText(RecordName(std::string_view(records).substr(at, record_size)));
    if (Door::UpperStr(name) == caller) node = number;
  }
  return node;
}

MessageFileReading ReadMessageFile(const Environment& environment, const DoorState& state) {
  MessageFileReading reading;
  if (!state.Ra10Mode) return reading;
  ReadingLog& log = reading.log;
  log.notes.push_back("Assigning Online Message Name for RA 1.xx");
  if (state.UseronLookup) {
    const std::string configured = ConfiguredSystemDir(environment);
    reading.multiNodeOff = configured.empty();
    const DirCheck check = CheckDirectory(reading.multiNodeOff ? ".\\" : configured);
    log.end = EndOf(check);
    if (log.end) return reading;
    const std::string& dir = check.dir;
    const bool ra110 = IsRa110(dir + "useron.bbs");
    reading.ra110Mode = ra110;
    // With the look-up gone off, the node is 1.
    const std::int16_t found =
        reading.multiNodeOff ? 1 : FindNodeNumber(dir + "useron.bbs", Door::UpperStr(state.UserName), ra110, log);
    if (log.end) return reading;
    const std::string node = std::to_string(found);
    if (ra110) {
      reading.messageFileName = (state.SemaphoreDir.empty() ? dir : state.SemaphoreDir) + "node" + node + ".ra";
    } else {
      reading.messageFileName = dir + "node0" + node + ".ra";
    }
  }
  if (!reading.multiNodeOff) log.notes.push_back("Message name = " + reading.messageFileName);
  return reading;
}

}  // namespace fizz
