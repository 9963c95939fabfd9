#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fizz::league {

// The league's files are lines of fields: a keyword and its values, each
// field ended by a TAB or by the line's LF.
std::vector<std::string_view> Fields(std::string_view line);
std::string FieldLine(const std::vector<std::string_view>& fields);

// The text's lines, each without its LF (and a CR before it); a last line
// without an LF is given as cut, so a reader can tell it was cut.
struct TextLines {
  std::vector<std::string_view> lines;
  bool endsWithLf = true;
};
TextLines SplitLines(std::string_view text);

// A whole number in decimal with an optional minus sign, nothing else.
std::optional<std::int64_t> WholeNumber(std::string_view text);

std::string HexText(std::span<const std::uint8_t> bytes);
// Exactly size bytes' worth of hex digits, either case.
std::optional<std::vector<std::uint8_t>> HexBytes(std::string_view text, std::size_t size);

// Characters a screen or a bulletin shows as they are: no control character
// (0 to 31, 127); the PC's characters 128 to 255 are printable.
bool Printable(std::string_view text);

// Cut to at most max characters.
std::string Cut(std::string_view text, std::size_t max);

}  // namespace fizz::league
