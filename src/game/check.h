#pragma once

#include <string>
#include <vector>

namespace fizz {

class Door;
struct CommandLine;

// What a check of the set-up found, in words for the sysop, and the exit
// code: 0 only when a visit would start and end normally, else the code the
// visit would end with (1 when that would be no end of its own).
struct CheckReport {
  std::string text;
  int exit_code = 0;
  std::vector<std::string> problems;  // each also said on standard error
};

// Runs what a visit runs up to its first prompt, and looks at what it would
// meet after it, without showing anything to a caller or changing a file:
// the configuration and the drop file are read (a foreign one translated in
// memory) and worked out on a copy of the door state; the caller's line is
// opened and let go; the game and screen files are looked for; the table is
// loaded; and whether the table, the bulletins and PROG_ERR.LOG can be
// written by this user is asked of the file service. The door's platform
// should show and wait for nothing.
CheckReport CheckSetUp(Door& door, const CommandLine& command);

}  // namespace fizz
