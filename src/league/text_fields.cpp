/*
 * Splits and joins lines of TAB-separated fields, and converts numbers and hex digits strictly, so
 * a value with stray characters is refused and not read in part. Fields and SplitLines return
 * views, so the text they are given must outlive the result. FieldLine escapes nothing: a TAB or
 * LF inside a value would shift the fields when the line is read back.
 */
#include "league/text_fields.h"

#include <charconv>

namespace fizz::league {

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (std::size_t tab; (tab = line.find('\t', start)) != std::string_view::npos; start = tab + 1) {
    fields.push_back(line.substr(start, tab - start));
  }
  // The rest after the last TAB is always added, so even an empty line gives one empty field and
  // fields[0] exists. Two TABs in a row give an empty field between them.
  fields.push_back(line.substr(start));
  return fields;
}

std::string FieldLine(const std::vector<std::string_view>& fields) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += '\t';
    line += fields[i];
  }
  return line + "\n";
}

TextLines SplitLines(std::string_view text) {
  TextLines split;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t lf = text.find('\n', start);
    if (lf == std::string_view::npos) {
      // A line cut short is kept as it stands, with a CR at its end if it has one.
      split.lines.push_back(text.substr(start));
      split.endsWithLf = false;
      break;
    }
    std::string_view line = text.substr(start, lf - start);
    if (line.ends_with('\r')) line.remove_suffix(1);
    split.lines.push_back(line);
    start = lf + 1;
  }
  return split;
}

std::optional<std::int64_t> WholeNumber(std::string_view text) {
  std::int64_t number = 0;
  if (text.starts_with('+')) return std::nullopt;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // The parse stops at the first character that is no digit, so 12x is caught by the end test; a
  // number too large for 64 bits is caught by the error.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return number;
}

std::string HexText(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (const std::uint8_t byte : bytes) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0x0F];
  }
  return text;
}

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> HexBytes(std::string_view text, std::size_t size) {
  // The exact length also makes the count of digits even, so text[i + 1] below always exists.
  if (text.size() != size * 2) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int high = HexDigit(text[i]);
    const int low = HexDigit(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    // For a5 this is 10 * 16 + 5 = 165.
    bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
  }
  return bytes;
}

bool Printable(std::string_view text) {
  for (const char c : text) {
    // Plain char may be signed, and the PC's characters from 128 up would then be negative and
    // fail the test as control characters.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return false;
  }
  return true;
}

std::string Cut(std::string_view text, std::size_t max) { return std::string(text.substr(0, max)); }

}  // namespace fizz::league
