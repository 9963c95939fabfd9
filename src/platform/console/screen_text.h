#pragma once

#include <string>

#include "platform/console/screen_memory.h"

namespace fizz {

// The screen as UTF-8 lines, each ended by a line feed, blank cells at the end
// of a row and blank rows at the bottom left out.
std::string ScreenAsText(const ScreenMemory& screen);

}  // namespace fizz
