/*
 * Checks how the command line is split into plain arguments, environment-style settings and
 * options. A table feeds whole argument vectors to ParseCommandLine and compares the fields of the
 * result, and a separate test covers the watch and listing options and the help text. The settings
 * use the same FOSSIL_ names as the environment, and the last test shows OverriddenEnvironment
 * laying such settings over the process's own values.
 */
#include "platform/command_line.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/fakes.h"

namespace fizz {
namespace {

// One row of the table: the vector given to the parser, then what must come out of it. The members
// from check on have defaults, so a row that does not concern them can stop after error.
struct CommandLineCase {
  const char* name;
  std::vector<std::string> argv;
  std::vector<std::string> arguments;
  std::map<std::string, std::string> settings;
  bool help;
  // Whether an error is expected at all; the wording is not compared here.
  bool error;
  bool check = false;
  std::optional<std::string> node = std::nullopt;
  std::optional<std::string> drop_file = std::nullopt;

  // Found by the test framework through the argument's type, so a failing row is reported by its
  // name instead of as raw bytes.
  friend void PrintTo(const CommandLineCase& c, std::ostream* os) { *os << c.name; }
};

class CommandLineTable : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineTable, KeepsTheConfigurationFirstAndTakesTheOptions) {
  const CommandLineCase& c = GetParam();
  const CommandLine line = ParseCommandLine(c.argv);
  EXPECT_EQ(line.arguments, c.arguments);
  EXPECT_EQ(line.settings, c.settings);
  EXPECT_EQ(line.help, c.help);
  // On a mismatch the parser's own message is printed, which tells why a row that should pass was
  // refused.
  EXPECT_EQ(line.error.has_value(), c.error) << line.error.value_or("");
  EXPECT_EQ(line.check, c.check);
  EXPECT_EQ(line.node, c.node);
  EXPECT_EQ(line.dropFile, c.drop_file);
}

// A port option is split at its first equals sign and the port is put in upper case, so
// --line=com2=fd:3 sets FOSSIL_COM2 to fd:3. Option names must match whole: --linear is an error,
// not --line with something after it. An error does not empty the arguments: after the unknown
// --nodes, the 3 is still kept as a plain argument.
INSTANTIATE_TEST_SUITE_P(
    Options, CommandLineTable,
    ::testing::Values(
        CommandLineCase{"ConfigurationOnly", {"fizzwell", "node1.cfg"}, {"fizzwell", "node1.cfg"}, {}, false, false},
        CommandLineCase{"LineAfterTheConfiguration",
                        {"fizzwell", "node1.cfg", "--line", "COM1=tcp:127.0.0.1:4012"},
                        {"fizzwell", "node1.cfg"},
                        {{"FOSSIL_COM1", "tcp:127.0.0.1:4012"}},
                        false,
                        false},
        CommandLineCase{"JoinedAndLowerCase",
                        {"fizzwell", "n.cfg", "--line=com2=fd:3", "--line", "COM4=raw:/dev/ttyS1"},
                        {"fizzwell", "n.cfg"},
                        {{"FOSSIL_COM2", "fd:3"}, {"FOSSIL_COM4", "raw:/dev/ttyS1"}},
                        false,
                        false},
        CommandLineCase{"CharsetBesideALine",
                        {"fizzwell", "n.cfg", "--line", "COM1=fd:3", "--charset", "COM1=utf8", "--charset=com3=auto"},
                        {"fizzwell", "n.cfg"},
                        {{"FOSSIL_COM1", "fd:3"}, {"FOSSIL_COM1_CHARSET", "utf8"}, {"FOSSIL_COM3_CHARSET", "auto"}},
                        false,
                        false},
        CommandLineCase{"CharsetWithoutPort", {"fizzwell", "n.cfg", "--charset", "utf8"}, {"fizzwell", "n.cfg"}, {},
                        false, true},
        CommandLineCase{"LineLookalike", {"fizzwell", "n.cfg", "--linear"}, {"fizzwell", "n.cfg"}, {}, false, true},
        CommandLineCase{"Help", {"fizzwell", "--help"}, {"fizzwell"}, {}, true, false},
        CommandLineCase{"NoSuchPort", {"fizzwell", "n.cfg", "--line", "COM5=stdio"}, {"fizzwell", "n.cfg"}, {}, false,
                        true},
        CommandLineCase{"LineWithoutValue", {"fizzwell", "n.cfg", "--line"}, {"fizzwell", "n.cfg"}, {}, false, true},
        CommandLineCase{"UnknownOption", {"fizzwell", "n.cfg", "--fast"}, {"fizzwell", "n.cfg"}, {}, false, true},
        CommandLineCase{"NoConfiguration", {"fizzwell"}, {"fizzwell"}, {}, false, false},
        CommandLineCase{"Nothing", {}, {}, {}, false, false},
        CommandLineCase{"CheckFirst", {"fizzwell", "--check", "node1.cfg"}, {"fizzwell", "node1.cfg"}, {}, false,
                        false, true},
        CommandLineCase{"CheckLast", {"fizzwell", "node1.cfg", "--check"}, {"fizzwell", "node1.cfg"}, {}, false,
                        false, true},
        CommandLineCase{"CheckWithALine",
                        {"fizzwell", "node1.cfg", "--check", "--line", "COM1=fd:5"},
                        {"fizzwell", "node1.cfg"},
                        {{"FOSSIL_COM1", "fd:5"}},
                        false,
                        false,
                        true},
        CommandLineCase{"CheckAlone", {"fizzwell", "--check"}, {"fizzwell"}, {}, false, false, true},
        CommandLineCase{"NodeAndDropFile",
                        {"fizzwell", "all.cfg", "--node", "3", "--drop-file=/bbs/node3/DOOR32.SYS"},
                        {"fizzwell", "all.cfg"}, {}, false, false, false, "3", "/bbs/node3/DOOR32.SYS"},
        CommandLineCase{"NodeJoinedBeforeTheConfiguration", {"fizzwell", "--node=12", "all.cfg"},
                        {"fizzwell", "all.cfg"}, {}, false, false, false, "12"},
        CommandLineCase{"DropFileWithoutValue", {"fizzwell", "all.cfg", "--drop-file"}, {"fizzwell", "all.cfg"}, {},
                        false, true},
        CommandLineCase{"NodeLookalike", {"fizzwell", "all.cfg", "--nodes", "3"}, {"fizzwell", "all.cfg", "3"}, {},
                        false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLineWatch, TakesTheWatchTheNodeAndTheListing) {
  const CommandLine watch = ParseCommandLine({"fizzwell", "--watch", "/bbs/node1.cfg", "--node", "2"});
  EXPECT_EQ(watch.watch, "/bbs/node1.cfg");
  EXPECT_EQ(watch.node, "2");
  EXPECT_FALSE(watch.error.has_value());
  // The path after --watch belongs to the option, so it must not also turn up as the configuration
  // among the arguments.
  EXPECT_EQ(watch.arguments, std::vector<std::string>{"fizzwell"});

  const CommandLine who = ParseCommandLine({"fizzwell", "--who", "/bbs"});
  EXPECT_EQ(who.who, "/bbs");
  EXPECT_FALSE(who.watch.has_value());

  // Each of these options needs a value; when it is the last word, the error must name the option
  // so that the user knows which one to complete.
  for (const char* option : {"--watch", "--node", "--who"}) {
    const CommandLine missing = ParseCommandLine({"fizzwell", option});
    ASSERT_TRUE(missing.error.has_value()) << option;
    EXPECT_NE(missing.error->find(option), std::string::npos) << *missing.error;
  }
  const std::string help = CommandLineHelp("fizzwell");
  for (const char* text : {"--watch CONFIGFILE", "--node N", "--who DIR", "F12"}) {
    EXPECT_NE(help.find(text), std::string::npos) << text;
  }
}

// Three look-ups cover the three outcomes: a name in both places takes the override, a name only
// in the environment passes through, and a name in neither gives nullopt, not an empty string.
TEST(OverriddenEnvironment, TheCommandLineWinsOverTheEnvironment) {
  testing::FakeEnvironment process;
  process.values = {{"FOSSIL_COM1", "stdio"}, {"BBSNAME", "Fizz"}};
  const OverriddenEnvironment environment(process, {{"FOSSIL_COM1", "fd:3"}});
  EXPECT_EQ(environment.Get("FOSSIL_COM1"), "fd:3");
  EXPECT_EQ(environment.Get("BBSNAME"), "Fizz");
  EXPECT_EQ(environment.Get("FOSSIL_COM2"), std::nullopt);
}

}  // namespace
}  // namespace fizz
