#pragma once

#include <string>
#include <vector>

namespace fizz {

// What the program was asked to do. Every option is read here, so the
// command line has one parser.
struct CommandLine {
  enum class Mode {
    Visit,  // fizzwell CONFIG: a caller's visit
    Check,  // fizzwell --check CONFIG: read the set-up, touch nothing, report
  };
  Mode mode = Mode::Visit;
  // The program's name, then the configuration file's name when one was
  // given: what the visit's start-up reads.
  std::vector<std::string> arguments;
};

CommandLine ParseCommandLine(const std::vector<std::string>& argv);

}  // namespace fizz
