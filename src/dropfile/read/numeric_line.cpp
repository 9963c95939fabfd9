/*
 * Reads numbers from drop-file lines and limits them to the widths the door's fields have.
 * ParseNumber does the strict parse, DropNumber adds the sign, and ReadDropNumber turns a failure
 * into 0. Oversized values are held at a limit at each stage instead of wrapping, so CappedMinutes
 * and CappedSecurity still see a large number as large.
 */
#include "dropfile/read/numeric_line.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>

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

// The signed maximum, though the sum is unsigned: the value then fits std::int64_t and can be
// negated without overflow.
constexpr std::uint64_t kLargest = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());

// A number's value, held at the largest 64-bit one when it grows beyond.
struct ParsedNumber {
  std::uint64_t capped = 0;
  bool negative = false;
};

std::optional<ParsedNumber> ParseNumber(std::string_view line) {
  std::size_t i = line.find_first_not_of(' ');
  if (i == std::string_view::npos) return std::nullopt;

  ParsedNumber number;
  // The sign comes before the "$", so "-$1F" is -31 and "$-1F" is not a number.
  if (line[i] == '+' || line[i] == '-') {
    number.negative = line[i] == '-';
    ++i;
  }
  std::uint32_t base = 10;
  if (i < line.size() && line[i] == '$') {
    base = 16;
    ++i;
  }
  // A sign or a "$" with no digits after it is not a number.
  if (i == line.size()) return std::nullopt;

  for (; i < line.size(); ++i) {
    const std::optional<std::uint32_t> digit = DigitValue(line[i], base);
    if (!digit) return std::nullopt;
    // The test comes before the multiplication, so the product cannot overflow. Once at kLargest
    // the value stays there, but the loop goes on, so a bad character later in the line still
    // refuses it.
    number.capped = number.capped > (kLargest - *digit) / base ? kLargest : number.capped * base + *digit;
  }
  return number;
}

}  // namespace

std::string TrimLeft(std::string_view s) {
  const std::size_t first = s.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string() : std::string(s.substr(first));
}

std::string TrimRight(std::string_view s) {
  const std::size_t last = s.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string() : std::string(s.substr(0, last + 1));
}

std::string TrimBlanks(std::string_view s) { return TrimLeft(TrimRight(s)); }

std::optional<std::int64_t> DropNumber(std::string_view line) {
  // ParseNumber skips only leading blanks; a trailing one would fail as a digit.
  const std::optional<ParsedNumber> number = ParseNumber(TrimRight(line));
  if (!number) return std::nullopt;
  const auto value = static_cast<std::int64_t>(number->capped);
  return number->negative ? -value : value;
}

std::int64_t ReadDropNumber(std::string_view line) { return DropNumber(line).value_or(0); }

std::optional<std::int16_t> CappedMinutes(std::int64_t minutes) {
  if (minutes < 0) return std::nullopt;
  // 40000 becomes 32767, where a bare cast would not keep it positive.
  return static_cast<std::int16_t>(std::min<std::int64_t>(minutes, std::numeric_limits<std::int16_t>::max()));
}

std::uint16_t CappedSecurity(std::int64_t level) {
  return static_cast<std::uint16_t>(std::clamp<std::int64_t>(level, 0, std::numeric_limits<std::uint16_t>::max()));
}

std::optional<std::int16_t> MinutesFromLine(std::string_view line, std::size_t line_number,
                                            std::vector<std::string>& remarks) {
  const std::optional<std::int64_t> minutes = DropNumber(line);
  // A negative number also ends as no count, but without a remark, since the line did hold a
  // number.
  if (minutes) return CappedMinutes(*minutes);
  remarks.push_back("line " + std::to_string(line_number) + ", the minutes left, \"" + std::string(line) +
                    "\" is not a number: the door keeps its default of 5 minutes");
  return std::nullopt;
}

}  // namespace fizz
