/*
 * Splits the program's arguments: --check in any place after the program's name selects the mode,
 * and the rest keep their order.
 */
#include "game/command_line.h"

namespace fizz {

CommandLine ParseCommandLine(const std::vector<std::string>& argv) {
  CommandLine command;
  if (argv.empty()) return command;
  command.arguments.push_back(argv[0]);
  for (std::size_t i = 1; i < argv.size(); ++i) {
    if (argv[i] == "--check") {
      command.mode = CommandLine::Mode::Check;
    } else {
      command.arguments.push_back(argv[i]);
    }
  }
  return command;
}

}  // namespace fizz
