#pragma once

#include <optional>

#include "door/door_state.h"
#include "platform/line/caller_charset.h"
#include "platform/line/line_setting.h"

namespace fizz {

// The line the drop file handed over for the caller's port, if any.
std::optional<LineSetting> DropFileLine(const DoorState& state);

// The caller's character set the drop file names for that port, if any.
std::optional<CharsetSetting> DropFileCharsetSetting(const DoorState& state);

}  // namespace fizz
