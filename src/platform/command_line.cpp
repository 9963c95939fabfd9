#include "platform/command_line.h"

namespace fizz {

CommandLine ParseCommandLine(const std::vector<std::string>& argv) {
  CommandLine line;
  for (std::size_t i = 0; i < argv.size(); ++i) {
    const std::string& word = argv[i];
    if (i > 0 && word == "--check") {
      line.check = true;
    } else {
      line.arguments.push_back(word);
    }
  }
  return line;
}

}  // namespace fizz
