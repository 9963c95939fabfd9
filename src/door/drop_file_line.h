#pragma once

#include <optional>

#include "door/door_state.h"
#include "platform/line/line_setting.h"

namespace fizz {

// The line the drop file handed over for the caller's port, if any.
std::optional<LineSetting> DropFileLine(const DoorState& state);

}  // namespace fizz
