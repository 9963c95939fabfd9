#pragma once

#include <string>
#include <vector>

namespace fizz {

// The door's command line: the configuration file first, as BBSes give it,
// then options. Every option is read here, so the program has one parser.
struct CommandLine {
  std::vector<std::string> arguments;  // the program's name and what is not an option
  bool check = false;                  // --check: read the set-up, touch nothing, report
};

CommandLine ParseCommandLine(const std::vector<std::string>& argv);

}  // namespace fizz
