#pragma once

#include <string>
#include <vector>

namespace fizz {

class Door;

// What a check of the set-up found, in words for the sysop, and the exit
// code: 0 only when a visit would start, else the code the visit would end
// with (1 when that would be a normal end or no end at all).
struct CheckReport {
  std::string text;
  int exit_code = 0;
};

// Reads the configuration and the drop file exactly as a visit up to the
// ANSI question does, but applies nothing: a foreign drop file is translated
// in memory, the records and what the readers looked for are shown, worked
// out on a copy of the door state, and no line is opened. The door's
// platform should show and wait for nothing. arguments are the program's name and the configuration.
CheckReport CheckSetUp(Door& door, const std::vector<std::string>& arguments);

}  // namespace fizz
