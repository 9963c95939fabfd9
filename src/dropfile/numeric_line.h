#pragma once

#include <cstdint>
#include <string_view>

namespace fizz {

// A number read from a whole line of a drop file: leading blanks, an optional
// sign, then decimal digits or "$" and hexadecimal digits, and nothing after
// them. Anything else, an empty line included, reads as 0. A value beyond 32
// bits keeps its low bits, so storing it in 16 or 8 bits keeps the low bits too.
std::int32_t ReadNumericLine(std::string_view line);

inline std::int16_t LowWord(std::int32_t value) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
}
inline std::uint8_t LowByte(std::int32_t value) { return static_cast<std::uint8_t>(value); }

}  // namespace fizz
