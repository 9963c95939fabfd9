#pragma once

#include <memory>

#include "platform/line/line.h"
#include "platform/line/line_setting.h"

namespace fizz {

// Whether the line opens now as the visit opens it, without taking it over:
// a tcp: listener is connected to and let go at once, a device is opened and
// must be a terminal, a descriptor must be open both ways.
bool LineIsThere(const LineSetting& setting);

// Opens the line, or nothing when it cannot be opened.
std::unique_ptr<Line> OpenLine(const LineSetting& setting);

}  // namespace fizz
