#pragma once

#include <cstdint>
#include <string>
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

// The line without its leading or trailing blanks (only the blank counts).
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);
std::string TrimBlanks(std::string_view s);

// The same rule as real writers need it: blanks after the number are allowed
// as well as before it, and a value too large for 64 bits stays at the
// largest one instead of wrapping, so the caller's fields can be capped.
std::int64_t ReadDropNumber(std::string_view line);

// Minutes left as the door keeps them: a value beyond what 16 bits hold is the
// largest they hold; a negative count is no count at all and leaves the
// minutes the door had.
std::int16_t CappedMinutes(std::int64_t minutes, std::int16_t unchanged);
// A security level within 0..65535.
std::uint16_t CappedSecurity(std::int64_t level);

}  // namespace fizz
