#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace fizz {

class GameOutput;

// The log name of an exit reason: the table's name, or the code in decimal.
std::string ExitReasonName(std::int16_t reason);

// What the caller reads as the visit ends: the farewell for 0, one or two
// lines for the codes that have a message, nothing for any other code.
void ShowExitMessage(GameOutput& out, std::uint8_t reason, std::string_view bbs_name);

}  // namespace fizz
