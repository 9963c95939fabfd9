/*
 * Checks the two texts tied to an exit reason: its short name and the message shown on leaving.
 * The name comes back as a value, while the message is written through a GameOutput bound to a
 * fake door, so those tests read the captured output or the fake screen. Reason 0 gets a coloured
 * farewell instead of a plain message and is checked by row, column and attribute.
 */
#include "exit/exit_reasons.h"

#include <gtest/gtest.h>

#include <string>

#include "common/game_output.h"
#include "support/door_fixture.h"

namespace fizz {
namespace {

using testing::DoorFixture;

// Reasons 10 and 13 lie close to named ones yet fall back to digits. 257 has a low byte of 1, so a
// lookup that cut the reason to a byte would answer "Carrier Lost"; -1 shows that the sign is
// kept.
TEST(ExitReasonNameTest, GivesTheTableNameOrTheDecimalCode) {
  const struct {
    std::int16_t reason;
    const char* name;
  } cases[] = {
      {0, "Normal Termination"},
      {1, "Carrier Lost"},
      {2, "Time Limit Exceeded"},
      {3, "User Inactivity Timeout"},
      {4, "Cannot Find Dorinfo1.def"},
      {5, "Cannot Find ExitInfo.Bbs"},
      {6, "Directory Change/Read Error"},
      {7, "CTS Timeout"},
      {8, "Forced Exit via RAXIT Semaphore"},
      {9, "Cannot Find Door.Sys"},
      {10, "10"},
      {11, "No Caller Line"},
      {12, "File Not Available"},
      {13, "13"},
      {75, "75"},
      {77, "77"},
      {257, "257"},
      {-1, "-1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExitReasonName(c.reason), c.name) << "reason " << c.reason;
  }
}

// Plain text (no ANSI), so the local output is exactly the lines written.
TEST(ShowExitMessageTest, WritesTheReasonsLinesOrNothing) {
  // Reason 10 has a message although it has no name, and 11 has a name but no message, so neither
  // lookup can stand in for the other.
  const struct {
    std::uint8_t reason;
    std::string output;
  } cases[] = {
      {1, "Carrier lost.  Returning to BBS.\r\n"},
      {2, "Time limit exceeded.  Returning to BBS.\r\n"},
      {3, "Inactivty for 5 Minutes.  User inactivity timeout.\r\n"},
      {4, "DORINFO1.DEF file not found.  Check COMMAND Line.\r\n"},
      {5, "EXITINFO.BBS file not found.\r\n"},
      {6, "Directory read/change error\r\n"},
      {7, "CTS - Clear To Send Error/Time Out\r\n"},
      {8, "RAXIT Semaphore forced Exit\r\n"},
      {9, "DOOR.SYS file not found.  Check COMMAND line / CFG File.\r\n"},
      {10,
       "Error in your COMMAND line.  Config file not found.\r\n"
       "More details are in the DOC files.\r\n"},
      {11, ""},
      {75, ""},
      {77, ""},
      {255, ""},
  };
  for (const auto& c : cases) {
    DoorFixture f;
    GameOutput out(f.door);
    ShowExitMessage(out, c.reason, "Any BBS");
    EXPECT_EQ(f.fake.view->output, c.output) << "reason " << int(c.reason);
  }
}

TEST(ShowExitMessageTest, FarewellNamesTheBbsInItsColours) {
  DoorFixture f;
  f.door.state.AnsiMode = 1;  // colours reach the local screen through ANSI
  GameOutput out(f.door);
  // These colours differ from the farewell's own, so the black background checked at the end must
  // have been set by the farewell itself.
  out.textColor = 4;
  out.backColor = 1;
  ShowExitMessage(out, 0, "Fizz BBS");

  const std::string padding(80, ' ');
  auto row = [&](int r) { return f.fake.ScreenRow(r); };
  EXPECT_EQ(row(1), padding);
  EXPECT_EQ(row(2), padding);
  EXPECT_EQ(row(3), ("                   - Thanks for using The Fizzwell Stand -" + padding).substr(0, 80));
  EXPECT_EQ(row(4), padding);
  EXPECT_EQ(row(5), ("Now Returning to Fizz BBS.." + padding).substr(0, 80));

  const ScreenMemory& screen = f.fake.console->Screen();
  EXPECT_EQ(screen.At(3, 22).attr, 0x0A);  // light green on black
  EXPECT_EQ(screen.At(5, 1).attr, 0x0E);   // yellow
  // "Now Returning to " is 17 characters, so the eight of the name fill columns 18 to 25, the dots
  // 26 and 27, and the cursor ends at 28.
  EXPECT_EQ(screen.At(5, 18).attr, 0x0F);  // the name in white
  EXPECT_EQ(screen.At(5, 26).attr, 0x0E);
  EXPECT_EQ(screen.At(5, 27).attr, 0x0E);
  // The last line has no line end: the cursor stays after "..".
  EXPECT_EQ(f.fake.console->CursorRow(), 5);
  EXPECT_EQ(f.fake.console->CursorColumn(), 28);
  EXPECT_EQ(out.backColor, 0);
}

TEST(ShowExitMessageTest, FarewellOverAScreenLeavesNothingBesideItsLines) {
  DoorFixture f;
  f.door.state.AnsiMode = 1;
  GameOutput out(f.door);
  // 79 characters leave column 80 blank, hence the trailing space in the last check.
  for (int row = 1; row <= 6; ++row) out.GameWriteLn(std::string(79, 'x'));
  // Without this the farewell would start below the filled rows and overwrite none of them.
  f.door.DoorGotoXY(1, 1);

  ShowExitMessage(out, 0, "Fizz BBS");

  const std::string padding(80, ' ');
  const std::string rows[] = {" ", "  ", "                   - Thanks for using The Fizzwell Stand -", " ",
                              "Now Returning to Fizz BBS.."};
  for (int row = 1; row <= 5; ++row) {
    EXPECT_EQ(f.fake.ScreenRow(row), (rows[row - 1] + padding).substr(0, 80)) << "row " << row;
  }
  EXPECT_EQ(f.fake.ScreenRow(6), std::string(79, 'x') + " ") << "the row below the farewell stays";
}

}  // namespace
}  // namespace fizz
