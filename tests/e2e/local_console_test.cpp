// The sysop's console in a real terminal (tmux): a window too small for it, a
// terminal curses has no description of, and a node whose console is turned
// off while its caller is on a line.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/line_visit.h"
#include "e2e/terminal.h"
#include "support/game_dir.h"

namespace fizz::testing {
namespace {

const std::string kAnsiQuestion = "Do you have ANSI.SYS installed";

// The caller's raw bytes until they hold the text; false after 15 s.
bool CallerReads(int fd, const std::string& text) {
  std::string received;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (received.find(text) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    pollfd watched{fd, POLLIN, 0};
    if (poll(&watched, 1, 100) != 1) continue;
    char chunk[4096];
    const ssize_t got = read(fd, chunk, sizeof chunk);
    if (got <= 0) return false;
    received.append(chunk, static_cast<std::size_t>(got));
  }
  return received.find(text) != std::string::npos;
}

bool Blank(const std::vector<std::string>& screen) {
  for (const std::string& row : screen) {
    if (row.find_first_not_of(' ') != std::string::npos) return false;
  }
  return true;
}

struct ConsoleCase {
  const char* name;
  int columns;
  int rows;
  std::string settings;  // in front of the command, as env takes them
  bool caller_on_a_line;  // else a local visit
  std::string shown;      // on the terminal; empty: the terminal stays blank
  std::string after_growing;  // once the window is 80x25; empty: not resized

  friend void PrintTo(const ConsoleCase& c, std::ostream* os) { *os << c.name; }
};

class LocalConsole : public ::testing::TestWithParam<ConsoleCase> {};

TEST_P(LocalConsole, ShowsWhatTheTerminalAndTheSettingsAllow) {
  const ConsoleCase& c = GetParam();
  GameDir game(c.caller_on_a_line ? "COM1:" : "COM0:");
  Listener listener;
  std::string command = "env " + c.settings + " " + std::string(FIZZWELL_BINARY) + " fizzwell.cfg";
  if (c.caller_on_a_line) command += " --line COM1=tcp:127.0.0.1:" + std::to_string(listener.port);
  Terminal terminal(game.dir.path(), command, c.columns, c.rows);

  if (c.caller_on_a_line) {
    const int caller = listener.Accept();
    ASSERT_GE(caller, 0);
    EXPECT_TRUE(CallerReads(caller, kAnsiQuestion));
    if (c.shown.empty()) {
      // The door has drawn the caller's question: a console would show it by now.
      usleep(300'000);
      EXPECT_TRUE(Blank(terminal.Screen()));
    }
    close(caller);
  }
  if (!c.shown.empty()) {
    EXPECT_TRUE(terminal.WaitForAnywhere(c.shown)) << terminal.Screen()[0];
  }
  if (!c.after_growing.empty()) {
    terminal.Resize(80, 25);
    EXPECT_TRUE(terminal.WaitForAnywhere(c.after_growing)) << terminal.Screen()[0];
    EXPECT_TRUE(terminal.WaitFor(24, "Time Left:"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, LocalConsole,
    ::testing::Values(
        ConsoleCase{"WindowTooSmallSaysSoThenDraws", 70, 20, "", false,
                    "The sysop's console needs a window of 80x25; this one is 70x20.", kAnsiQuestion},
        ConsoleCase{"NoTerminalDescriptionGetsThePlainStream", 80, 25, "TERM=pc3", false, kAnsiQuestion, ""},
        ConsoleCase{"BesideACallerOnATerminal", 80, 25, "", true, kAnsiQuestion, ""},
        ConsoleCase{"TurnedOffBesideACaller", 80, 25, "LOCAL_CONSOLE=off", true, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// On a terminal curses cannot drive, the plain stream's keys are the sysop's
// as typed: Enter is a CR (the terminal's own mode would make it an LF the
// prompt never takes), and no key waits for the end of a line.
TEST(LocalConsole, NoTerminalDescriptionTakesEachKeyAsTyped) {
  GameDir game("COM0:");
  Terminal terminal(game.dir.path(), "env TERM=pc3 " + std::string(FIZZWELL_BINARY) + " fizzwell.cfg", 80, 25);
  ASSERT_TRUE(terminal.WaitForAnywhere(kAnsiQuestion)) << terminal.Screen()[0];
  terminal.Keys("Y");
  terminal.Keys("Enter");
  EXPECT_TRUE(terminal.WaitForAnywhere("Press [ANY KEY] to continue")) << terminal.Screen()[1];
}

}  // namespace
}  // namespace fizz::testing
