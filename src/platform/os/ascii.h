#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace fizz {

// Names, settings and answers are matched in any letter case the DOS way:
// only ASCII letters have a case, whatever the bytes above 127 are.
constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr bool AsciiIsLetter(char c) { return AsciiLower(c) != AsciiUpper(c); }

inline std::string AsciiLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = AsciiLower(c);
  return lower;
}

inline std::string AsciiUpper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = AsciiUpper(c);
  return upper;
}

// Each word's first letter upper case, the rest lower; a word begins after a
// blank or a hyphen ("Smith-Jones").
inline std::string AsciiProperCase(std::string_view text) {
  std::string proper(text);
  for (std::size_t i = 0; i < proper.size(); ++i) {
    const bool starts_word = i == 0 || text[i - 1] == ' ' || text[i - 1] == '-';
    proper[i] = starts_word ? AsciiUpper(proper[i]) : AsciiLower(proper[i]);
  }
  return proper;
}

}  // namespace fizz
