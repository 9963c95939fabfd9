#include "dropfile/multi_node.h"

#include <algorithm>

#include "door/debug_log.h"
#include "door/door.h"
#include "door/program_end.h"
#include "platform/os/clock.h"
#include "platform/os/environment.h"
#include "platform/os/files.h"

namespace fizz {

namespace {

constexpr std::uint32_t kRa10Record = 67;
constexpr std::uint32_t kRa110Record = 104;
constexpr int kWarningPause_ms = 2000;

std::string Setting(Door& door, const std::string& name) {
  return door.platform.environment.Get(name).value_or("");
}

void WarnMultiNodeOff(Door& door) {
  door.LocalWrite(0, 15, 0, "\xFE WARNING!  Environment Variable ");
  door.LocalWrite(0, 14, 0, "RA ");
  door.LocalWriteLn(0, 15, 0, "is not set.");
  door.LocalWriteLn(0, 13, 1, "\xFE Multi-Node FUNCTIONs have been disabled!");
  door.Pause(kWarningPause_ms);
}

// RemoteAccess 1.0x keeps 67-byte records, 1.10 104-byte ones; a file whose
// size is a whole number of the short ones (none at all included) is 1.0x.
bool IsRa110(std::string_view useron) { return files::FileSizeOf(useron) % kRa10Record != 0; }

// A record's leading name: a length byte, then the characters.
std::string RecordName(std::string_view record) {
  const std::size_t length = std::min<std::size_t>(static_cast<std::uint8_t>(record[0]), record.size() - 1);
  return std::string(record.substr(1, length));
}

}  // namespace

std::string BbsSystemDir(Door& door) {
  std::string dir = Setting(door, "RA");
  if (dir.empty()) dir = Setting(door, "QUICK");
  if (dir.empty()) {
    if (door.state.Ra10Mode) {
      WarnMultiNodeOff(door);
      door.state.Ra10Mode = false;
      door.state.UseronLookup = false;
    }
    dir = ".\\";
  }
  return door.CheckDir(dir);
}

std::int16_t FindNodeNumber(Door& door) {
  DoorState& s = door.state;
  if (!s.Ra10Mode || !s.UseronLookup) return 1;
  const std::string useron = BbsSystemDir(door) + "useron.bbs";
  s.Ra110Mode = IsRa110(useron);
  const std::uint32_t record_size = s.Ra110Mode ? kRa110Record : kRa10Record;

  std::string records;
  if (files::ReadWholeFile(useron, records) != 0) return 0;
  const std::string caller = Door::UpperStr(s.UserName);
  std::int16_t node = -1;
  std::int16_t number = 1;
  for (std::size_t at = 0; at < records.size(); at += record_size, ++number) {
    if (records.size() - at < record_size) RaiseRunTimeError(files::kDiskReadError);
    // The caller's name lost its control characters when it was read; so
    // does each record's, so the two still match.
    const std::string name = PrintableText(RecordName(std::string_view(records).substr(at, record_size)));
    if (Door::UpperStr(name) == caller) node = number;
  }
  return node;
}

namespace {

void NameMessageFile(Door& door) {
  DoorState& s = door.state;
  if (s.Ra10Mode) DebugLog(door, "Assigning Online Message Name for RA 1.xx");
  s.MessageFileName.clear();
  if (s.Ra10Mode && s.UseronLookup) {
    // Without RA or QUICK this turns the look-up off, and the node is then 1.
    const std::string dir = BbsSystemDir(door);
    s.Ra110Mode = IsRa110(dir + "useron.bbs");
    const std::string node = std::to_string(FindNodeNumber(door));
    if (s.Ra110Mode) {
      s.MessageFileName = (s.SemaphoreDir.empty() ? dir : s.SemaphoreDir) + "node" + node + ".ra";
    } else {
      s.MessageFileName = dir + "node0" + node + ".ra";
    }
  }
  if (s.Ra10Mode) DebugLog(door, "Message name = " + s.MessageFileName);
}

}  // namespace

// No port is open before the FOSSIL check, so what this step shows (the
// warning, a directory error) is the sysop's alone; sent towards the caller's
// port it would find no carrier there and end the visit. An end raised here
// leaves it so, for the same reason.
void MultiNodeStep(Door& door) {
  const bool local = door.state.LocalMode;
  door.state.LocalMode = true;
  NameMessageFile(door);
  door.state.LocalMode = local;
}

}  // namespace fizz
