/*
 * Checks that ParseCommandLine takes --check out of the argument list, before or after the config
 * file, and reports it as the mode instead.
 */
#include "game/command_line.h"

#include <gtest/gtest.h>

namespace fizz {
namespace {

TEST(CommandLineTest, CheckIsAnOptionAndTheRestAreTheVisitsArguments) {
  // The empty list is accepted too and gives a visit without arguments, so the parser can't count
  // on a program name being there.
  const struct {
    std::vector<std::string> argv;
    CommandLine::Mode mode;
    std::vector<std::string> arguments;
  } cases[] = {
      {{"fizzwell", "node1.cfg"}, CommandLine::Mode::Visit, {"fizzwell", "node1.cfg"}},
      {{"fizzwell"}, CommandLine::Mode::Visit, {"fizzwell"}},
      {{"fizzwell", "--check", "node1.cfg"}, CommandLine::Mode::Check, {"fizzwell", "node1.cfg"}},
      {{"fizzwell", "node1.cfg", "--check"}, CommandLine::Mode::Check, {"fizzwell", "node1.cfg"}},
      {{"fizzwell", "--check"}, CommandLine::Mode::Check, {"fizzwell"}},
      {{}, CommandLine::Mode::Visit, {}},
  };
  for (const auto& c : cases) {
    const CommandLine command = ParseCommandLine(c.argv);
    EXPECT_EQ(command.mode, c.mode) << c.argv.size();
    EXPECT_EQ(command.arguments, c.arguments) << c.argv.size();
  }
}

}  // namespace
}  // namespace fizz
