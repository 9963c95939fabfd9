#pragma once

#include <memory>

#include "platform/line/line.h"

namespace fizz {

// The caller's telnet protocol on top of a raw line.
std::unique_ptr<Line> MakeTelnetLine(std::unique_ptr<Line> raw);

}  // namespace fizz
