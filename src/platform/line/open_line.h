#pragma once

#include <memory>

#include "platform/line/line.h"
#include "platform/line/line_setting.h"

namespace fizz {

// Whether the line could be opened now, without taking it over.
bool LineIsThere(const LineSetting& setting);

// Opens the line, or nothing when it cannot be opened.
std::unique_ptr<Line> OpenLine(const LineSetting& setting);

}  // namespace fizz
