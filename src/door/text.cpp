// The kit's text helpers: cutting to a text's 255 characters, printable
// text, upper case and numbers as text.
#include "door/door.h"
#include "platform/os/ascii.h"

namespace fizz {

std::string CutText(std::string text, std::size_t max) {
  if (text.size() > max) text.resize(max);
  return text;
}

std::string PrintableText(std::string_view text) {
  std::string printable;
  for (const char ch : text) {
    const auto code = static_cast<unsigned char>(ch);
    if (code >= ' ' && code != 127) printable.push_back(ch);
  }
  return printable;
}

std::string Door::UpperStr(std::string_view text) { return AsciiUpper(text); }

std::string Door::IntToStr(std::int16_t value) { return std::to_string(value); }

std::string Door::LongToStr(std::int32_t value) { return std::to_string(value); }

}  // namespace fizz
