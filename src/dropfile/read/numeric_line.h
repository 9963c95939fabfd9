#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include <cstddef>

namespace fizz {

// The low byte of a value, as storing it in a byte keeps it.
inline std::uint8_t LowByte(std::int32_t value) { return static_cast<std::uint8_t>(value); }

// The line without its leading or trailing blanks (only the blank counts).
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);
std::string TrimBlanks(std::string_view s);

// A number read from a whole line of a drop file: blanks before and after it,
// an optional sign, then decimal digits or "$" and hexadecimal digits, and
// nothing else. Anything else, an empty line included, reads as 0. A value
// too large for 64 bits stays at the largest one instead of wrapping, so the
// caller's fields can be capped.
std::int64_t ReadDropNumber(std::string_view line);
// The same number, or nothing when the line is empty or not a number.
std::optional<std::int64_t> DropNumber(std::string_view line);

// Minutes left as the door keeps them: a value beyond what 16 bits hold is the
// largest they hold; a negative count is no count at all (the door keeps the
// minutes it had).
std::optional<std::int16_t> CappedMinutes(std::int64_t minutes);
// The minutes left a drop file's line gives: a line that is empty or not a
// number ("45 min") is no count either, so the door keeps its five minutes
// rather than end the visit at once; such a line is noted in remarks.
std::optional<std::int16_t> MinutesFromLine(std::string_view line, std::size_t line_number,
                                            std::vector<std::string>& remarks);
// A security level within 0..65535.
std::uint16_t CappedSecurity(std::int64_t level);

}  // namespace fizz
