#pragma once

#include <string>

namespace fizz {

// `fizzwell --watch`: attaches this terminal to the visit running on the node
// whose configuration file is named, until F12, the end of the visit, or a
// signal. Gives the exit code: 0 after watching, 1 when there is no visit to
// watch, it refused this user or its socket is not a door to trust, 2
// without a terminal.
int WatchNode(const std::string& config_path, const std::string& node);

// `fizzwell --who`: the visits running in a game directory, one a line.
int ListVisits(const std::string& dir);

}  // namespace fizz
