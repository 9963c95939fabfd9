#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "support/scratch_dir.h"

namespace fizz::testing {

// Lines each ended by `end`, CR LF as DOS programs end them.
std::string DosLines(const std::vector<std::string>& lines, std::string_view end = "\r\n");
std::vector<std::string> SplitDosLines(const std::string& text);
// Lines each ended by LF, as Unix BBSes write their drop files.
inline std::string LfLines(const std::vector<std::string>& lines) { return DosLines(lines, "\n"); }

// A file of the given number of lines, empty but for those given (from 1).
std::vector<std::string> LinesWith(std::size_t count, const std::map<std::size_t, std::string>& text);

// The configuration of node 1: DOOR.SYS in the given directory, both bulletins.
std::string Config(const std::string& drop_file_dir);

// A GAP/PCBoard DOOR.SYS for Jane Doe with 60 minutes and ANSI colour.
std::string DoorSys(const std::string& port);

// A screen file of at least the given size: lines of 90 letters, each in the
// next colour, then a last line with the marker.
std::string LargeScreenFile(std::size_t bytes, const std::string& marker);

// A game directory as an installation has it: the shipped data files, the
// configuration of node 1 and a DOOR.SYS beside them, by default a local
// caller's.
struct GameDir {
  explicit GameDir(const std::string& port = "COM0:");
  ScratchDir dir;
};

}  // namespace fizz::testing
