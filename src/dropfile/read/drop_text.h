#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace fizz {

// The first lines of a drop file: line[1] .. line[wanted], lines past the end
// of the file empty; present counts the lines the file has, up to wanted.
struct DropLines {
  std::vector<std::string> line;
  std::size_t present = 0;
};

// The longest name, city or speed text the door state keeps from a drop file.
constexpr std::size_t kDropTextLength = 35;

// A text cut to the length the door state keeps.
std::string KeptText(std::string_view text);

// A name as the door shows it: each word capitalised, then cut.
std::string KeptName(std::string_view name);

// The speed text of a drop file that gives the speed alone ("2400"):
// "2400 BAUD,N,8,1".
std::string BaudFrom(std::string_view speed_line);

}  // namespace fizz
