#pragma once

#include <string>
#include <vector>

#include "support/scratch_dir.h"

namespace fizz::testing {

std::string DosLines(const std::vector<std::string>& lines);
std::vector<std::string> SplitDosLines(const std::string& text);

// The configuration of node 1: DOOR.SYS in the given directory, both bulletins.
std::string Config(const std::string& drop_file_dir);

// A GAP/PCBoard DOOR.SYS for Jane Doe with 60 minutes and ANSI colour.
std::string DoorSys(const std::string& port);

// Puts into the directory what an installation has there: the shipped data
// files, the configuration of node 1 and a DOOR.SYS for the port ("COM0:" for
// a local visit).
void LayOutGameDir(const ScratchDir& dir, const std::string& port);

}  // namespace fizz::testing
