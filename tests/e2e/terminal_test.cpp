// The door in a real terminal: tmux runs the program as a sysop would at a
// console, and the status bar is read off the terminal's screen.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/scratch_dir.h"

namespace fizz::testing {
namespace {

std::string Run(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  std::size_t got = 0;
  while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
  pclose(pipe);
  return output;
}

std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char ch : text) {
    if (ch == '\'') {
      quoted += "'\\''";
    } else {
      quoted += ch;
    }
  }
  return quoted + "'";
}

// A tmux server of our own with one 80x25 window running the door.
class Terminal {
 public:
  // The server's socket lives in the scratch directory, so nothing is left behind.
  Terminal(const std::filesystem::path& dir, const std::string& command)
      : socket_((dir / "tmux.sock").string()) {
    // The pane stays after the door ends so its last screen and exit status can be read.
    Tmux("-f /dev/null new-session -d -x 80 -y 25 -c " + Quote(dir.string()) + " " +
         Quote(command) + " \\; set-option -g remain-on-exit on");
  }
  ~Terminal() { Tmux("kill-server"); }

  std::vector<std::string> Screen() {
    std::vector<std::string> rows;
    std::string text = Tmux("capture-pane -p -t 0");
    std::size_t start = 0;
    while (start <= text.size()) {
      std::size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      rows.push_back(text.substr(start, end - start));
      start = end + 1;
    }
    rows.resize(25);
    return rows;
  }

  // Waits until a row holds the text (rows from 1); false after 15 seconds.
  bool WaitFor(int row, const std::string& text) {
    for (int tries = 0; tries < 300; ++tries) {
      if (Screen()[row - 1].find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  bool WaitForAnywhere(const std::string& text) {
    for (int tries = 0; tries < 300; ++tries) {
      for (const std::string& row : Screen()) {
        if (row.find(text) != std::string::npos) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  void Keys(const std::string& keys) { Tmux("send-keys -t 0 " + keys); }

  bool WaitUntilBlank(int row) {
    for (int tries = 0; tries < 300; ++tries) {
      if (Screen()[row - 1].find_first_not_of(' ') == std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  bool WaitForExit() {
    for (int tries = 0; tries < 300; ++tries) {
      if (Tmux("display-message -p -t 0 '#{pane_dead}'").starts_with("1")) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

 private:
  std::string Tmux(const std::string& arguments) {
    return Run("tmux -S " + Quote(socket_) + " " + arguments + " 2>/dev/null");
  }
  std::string socket_;
};

TEST(TerminalTest, StatusBarShowsAndFlipsPagesWithFunctionKeys) {
  ScratchDir dir;
  const std::string source = FIZZ_SOURCE_DIR;
  ASSERT_EQ(0, std::system(("sh " + Quote(source + "/data/seed-play-dir.sh") + " " +
                            Quote(source + "/data") + " " + Quote(dir.path().string()))
                               .c_str()));
  // The shell keeps the door's exit code, which the pane itself does not show.
  Terminal terminal(dir.path(),
                    "sh -c '" + std::string(FIZZWELL_BINARY) + " fizzwell.cfg; echo $? >exit-code'");

  ASSERT_TRUE(terminal.WaitForAnywhere("Do you have ANSI.SYS installed"));
  EXPECT_TRUE(terminal.WaitFor(24, "The Fizzwell Stand v1.1"));
  EXPECT_TRUE(terminal.WaitFor(24, "Time Left:"));
  EXPECT_TRUE(terminal.WaitFor(25, "[F10] Return to BBS"));

  terminal.Keys("F2");
  EXPECT_TRUE(terminal.WaitFor(24, "BBS Name:"));
  EXPECT_TRUE(terminal.WaitFor(25, "Sysop Name:"));

  terminal.Keys("F3");
  EXPECT_TRUE(terminal.WaitFor(24, "Program started on:"));
  EXPECT_TRUE(terminal.WaitFor(25, "[Snoop ON]"));

  // Page 4 is two empty bars (the terminal drops their trailing blanks).
  terminal.Keys("F4");
  EXPECT_TRUE(terminal.WaitUntilBlank(24));
  EXPECT_TRUE(terminal.WaitUntilBlank(25));

  terminal.Keys("F1");
  EXPECT_TRUE(terminal.WaitFor(24, "The Fizzwell Stand v1.1"));

  // The question still takes its answer after the function keys.
  terminal.Keys("Y Enter");
  ASSERT_TRUE(terminal.WaitForAnywhere("ANY KEY"));

  // F10 hands the caller back to the BBS.
  terminal.Keys("F10");
  EXPECT_TRUE(terminal.WaitForAnywhere("Sysop has requested you return to the bbs.."));
  ASSERT_TRUE(terminal.WaitForExit());
  EXPECT_EQ(dir.Read("exit-code"), "0\n");
}

}  // namespace
}  // namespace fizz::testing
