// The door in a real terminal: tmux runs the program as a sysop would at a
// console, and the status bar is read off the terminal's screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "e2e/terminal.h"
#include "support/scratch_dir.h"

namespace fizz::testing {
namespace {

TEST(TerminalTest, StatusBarShowsAndFlipsPagesWithFunctionKeys) {
  ScratchDir dir;
  const std::string source = FIZZ_SOURCE_DIR;
  ASSERT_EQ(0, std::system(("FIZZWELL_DATA=" + Quote(source + "/data") + " sh " +
                            Quote(source + "/data/fizzwell-setup.in") + " " + Quote(dir.path().string()) +
                            " >/dev/null")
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
