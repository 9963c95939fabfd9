#include "platform/command_line.h"

#include <gtest/gtest.h>

namespace fizz {
namespace {

TEST(CommandLineTest, CheckIsAnOptionAndTheRestAreTheVisitsArguments) {
  const struct {
    std::vector<std::string> argv;
    bool check;
    std::vector<std::string> arguments;
  } cases[] = {
      {{"fizzwell", "node1.cfg"}, false, {"fizzwell", "node1.cfg"}},
      {{"fizzwell"}, false, {"fizzwell"}},
      {{"fizzwell", "--check", "node1.cfg"}, true, {"fizzwell", "node1.cfg"}},
      {{"fizzwell", "node1.cfg", "--check"}, true, {"fizzwell", "node1.cfg"}},
      {{"fizzwell", "--check"}, true, {"fizzwell"}},
      {{}, false, {}},
  };
  for (const auto& c : cases) {
    const CommandLine command = ParseCommandLine(c.argv);
    EXPECT_EQ(command.check, c.check) << c.argv.size();
    EXPECT_EQ(command.arguments, c.arguments) << c.argv.size();
  }
}

}  // namespace
}  // namespace fizz
