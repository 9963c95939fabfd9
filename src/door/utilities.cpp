/*
 * Stateless helpers: text cut to a length, ASCII upper case, numbers as decimal text, and a file
 * check passed to the file layer.
 */
#include "door/door.h"
#include "platform/files.h"

namespace fizz {

std::string CutText(std::string text, std::size_t max) {
  if (text.size() > max) text.resize(max);
  return text;
}

// Any length: drop directories on Unix are long absolute paths.
bool Door::FileExists(std::string_view name) { return files::SearchExists(name); }

std::string Door::UpperStr(std::string_view text) {
  std::string upper(text);
  for (char& ch : upper) {
    // Only a to z change; digits, punctuation and bytes above 127 stay.
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  return upper;
}

std::string Door::IntToStr(std::int16_t value) { return std::to_string(value); }

std::string Door::LongToStr(std::int32_t value) { return std::to_string(value); }

}  // namespace fizz
