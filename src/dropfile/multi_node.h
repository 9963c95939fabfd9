#pragma once

#include <optional>
#include <string>

#include "dropfile/reading.h"

namespace fizz {

class Environment;
struct DoorState;

// What the closing step of GetDorinfo found for the node's online message
// file, before anything of it reaches the door.
struct MessageFileReading {
  ReadingLog log;
  // Neither RA nor QUICK is set while Ra10Mode is on: the sysop is warned
  // once and the multi-node functions go off; the current directory stands in.
  bool multiNodeOff = false;
  std::optional<bool> ra110Mode;  // found when the look-up ran
  std::string messageFileName;
};

// The caller's node: the last USERON.BBS record holding the caller's name
// (upper-cased), 0 when the file cannot be opened, -1 when no record holds
// it. A record cut short is a run-time error, left as the log's end.
std::int16_t FindNodeNumber(std::string_view useron, std::string_view caller, bool ra110, ReadingLog& log);

// After a DORINFO file (Ra10Mode), the name of the node's online message
// file from the BBS system directory (RA, else QUICK) and the caller's node;
// after the others, an empty name.
MessageFileReading ReadMessageFile(const Environment& environment, const DoorState& state);

}  // namespace fizz
