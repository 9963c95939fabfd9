#pragma once

#include <string_view>

namespace fizz {

class Door;

// Appends one time-stamped line to "KV_Debug.Log" while DebugLogOn is set;
// otherwise the file is not touched. A line that cannot be written is a
// run-time error.
void DebugLog(Door& door, std::string_view message);

}  // namespace fizz
