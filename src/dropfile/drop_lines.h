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

// Reads a text drop file with any line ends. A file that cannot be opened or
// read is a run-time error with its DOS code.
DropLines ReadDropLines(std::string_view name, std::size_t wanted);

// A file name in a drop-file directory: the name alone for an empty
// directory, else joined with the directory's own kind of separator unless it
// already ends in one.
std::string InDirectory(std::string_view dir, std::string_view name);

}  // namespace fizz
