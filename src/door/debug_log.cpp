/*
 * Stamps debug messages and appends them to a log when logging is on.
 */
#include "door/debug_log.h"

#include <string>

#include "door/door.h"
#include "door/program_end.h"
#include "platform/os/files.h"

namespace fizz {

void DebugLog(Door& door, std::string_view message) {
  if (!door.state.DebugLogOn) return;
  // Cut before CR LF is added, so an overlong message keeps its line end.
  const std::string line = CutText(door.DateStr() + "  " + door.TimeStr() + "   " + std::string(message));
  const int error = files::AppendToFile("KV_Debug.Log", line + "\r\n");
  if (error != 0) RaiseRunTimeError(static_cast<std::int16_t>(error));
}

}  // namespace fizz
