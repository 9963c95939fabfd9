#pragma once

#include <string>
#include <string_view>

namespace fizz {

// Settings and terminal names are matched in any letter case; only ASCII
// letters have one.
inline std::string AsciiLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

}  // namespace fizz
