#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace fizz {

class Door;

// The first lines of a drop file: line[1] .. line[wanted], lines past the end
// of the file empty; present counts the lines the file has, up to wanted.
struct DropLines {
  std::vector<std::string> line;
  std::size_t present = 0;
};

// Reads a text drop file with any line ends. A file that cannot be opened or
// read is a run-time error with its DOS code.
DropLines ReadDropLines(std::string_view name, std::size_t wanted);
// The same, each line without its leading and trailing blanks.
DropLines ReadTrimmedDropLines(std::string_view name, std::size_t wanted);

// A file name in a drop-file directory: the name alone for an empty
// directory, else joined with the directory's own kind of separator unless it
// already ends in one.
std::string InDirectory(std::string_view dir, std::string_view name);

// The longest name, city or speed text the door state keeps from a drop file.
constexpr std::size_t kDropTextLength = 35;

// The speed text of a drop file that gives the speed alone ("2400"):
// "2400 BAUD,N,8,1".
std::string BaudFrom(std::string_view speed_line);

// DOOR.SYS or DOOR32.SYS (file_name) in dir, the game directory when dir is
// empty: its path, also kept as the door state's DropFilePath. A missing file
// ends the visit with reason 9; dir that cannot be entered with 6.
std::string FindDoorSysFile(Door& door, std::string_view dir, std::string_view file_name);

}  // namespace fizz
