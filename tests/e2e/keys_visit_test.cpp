// Keys as they reach the door from a keyboard or a caller's terminal: Enter
// as CR LF or CR NUL on the local keyboard's stream, what a terminal sends for
// an arrow key or a cursor report at the ANSI question, and keys that arrived
// just before the caller's end of file.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "e2e/visit.h"

namespace fizz::testing {
namespace {

struct KeysCase {
  const char* name;
  std::string port;  // COM0: the local keyboard on standard input; COM1: a caller on the standard streams
  std::string keys;  // then the end of input
  int exit_code;
  std::string shown;  // on the final screen

  friend void PrintTo(const KeysCase& c, std::ostream* os) { *os << c.name; }
};

const std::string kFarewell = "- Thanks for using The Fizzwell Stand -";

class KeysVisit : public ::testing::TestWithParam<KeysCase> {};

TEST_P(KeysVisit, EachKeyCountsOnceAndNothingElseReachesTheScreen) {
  const KeysCase& c = GetParam();
  GameDir game(c.port);
  const auto profile = c.port == "COM0:" ? AnsiInterpreter::Profile::DosConsole : AnsiInterpreter::Profile::BbsTerminal;
  Visit visit(game, {"fizzwell.cfg"}, {}, profile);
  visit.Keys(c.keys);
  EXPECT_EQ(visit.Finish(), c.exit_code) << visit.Screen();
  EXPECT_TRUE(visit.Shows(c.shown)) << visit.Screen();
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeysVisit,
    ::testing::Values(
        // An LF taken as a key of its own would skip the title, and the 2
        // would then show the instructions instead of leaving the title.
        KeysCase{"CrLfOnTheLocalKeyboardIsOneEnter", "COM0:", "Y\r\n24", 0, kFarewell},
        // A NUL taken as a key would make the space after it a function key.
        KeysCase{"CrNulOnTheLocalKeyboardIsOneEnter", "COM0:", std::string("Y\r\0 4", 6), 0, kFarewell},
        KeysCase{"KeysBeforeTheCallersEndOfFileAreRead", "COM1:", "Y\r 4", 0, kFarewell},
        // Echoed, the arrow would move the caller's cursor and the report
        // would print; taken into the answer, it would not read as N.
        KeysCase{"ArrowKeyAndCursorReportAtTheAnsiQuestion", "COM1:", "\x1b[A\x1b[12;40R\x1bOBN\r", 75,
                 "Do you have ANSI.SYS installed [Y/N] ? N"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fizz::testing
