/*
 * Converts one whole line to a 32-bit number in a single pass: blanks, sign, base mark, then
 * digits. Any character that does not fit makes the whole result 0, so a caller cannot tell a bad
 * line from a real zero.
 */
#include "dropfile/numeric_line.h"

#include <optional>

namespace fizz {

namespace {

std::optional<std::uint32_t> DigitValue(char ch, std::uint32_t base) {
  std::uint32_t digit = 0;
  if (ch >= '0' && ch <= '9') {
    digit = static_cast<std::uint32_t>(ch - '0');
  } else if (base == 16 && ch >= 'A' && ch <= 'F') {
    digit = static_cast<std::uint32_t>(ch - 'A' + 10);
  } else if (base == 16 && ch >= 'a' && ch <= 'f') {
    digit = static_cast<std::uint32_t>(ch - 'a' + 10);
  } else {
    return std::nullopt;
  }
  return digit;
}

}  // namespace

std::int32_t ReadNumericLine(std::string_view line) {
  std::size_t i = line.find_first_not_of(' ');
  if (i == std::string_view::npos) return 0;

  bool negative = false;
  if (line[i] == '+' || line[i] == '-') {
    negative = line[i] == '-';
    ++i;
  }
  std::uint32_t base = 10;
  if (i < line.size() && line[i] == '$') {
    base = 16;
    ++i;
  }
  // A sign or "$" with nothing after it has no digits and reads as 0.
  if (i == line.size()) return 0;

  // Unsigned arithmetic wraps, which keeps exactly the low bits of a value too
  // large for 32 bits.
  std::uint32_t value = 0;
  for (; i < line.size(); ++i) {
    const std::optional<std::uint32_t> digit = DigitValue(line[i], base);
    // A blank after the digits ends up here too: "12 " reads as 0, not 12.
    if (!digit) return 0;
    value = value * base + *digit;
  }
  // Negating while still unsigned avoids signed overflow: for "-1", 0u - 1 is 0xFFFFFFFF, which
  // the cast turns into -1.
  if (negative) value = 0u - value;
  return static_cast<std::int32_t>(value);
}

}  // namespace fizz
