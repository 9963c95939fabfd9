/*
 * Runs the steps around play on a fake door: composing the status bar, stamping the date, asking
 * about ANSI, showing the menu and the instructions, and saying farewell. GameFixture joins a door
 * to a Game, and the tests set door state or queue keys before the call that uses them. Results
 * are then read from screen rows, raw output or game state. ExitReasonOf turns a visit ended
 * inside a call into a number and stays empty when the call simply returns. The last test builds
 * its own Game so that a whole visit goes through RunVisit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "door/door.h"
#include "door/program_end.h"
#include "door/run_visit.h"
#include "game/game.h"
#include "game/source_files.h"
#include "support/door_fixture.h"
#include "support/exit_reason_of.h"
#include "support/game_dir.h"
#include "support/scratch_dir.h"

namespace fizz::testing {
namespace {

// The base supplies door, then game is built from it, and DoorInit runs last, in the constructor
// body. Game is therefore constructed on a door that this fixture has not yet initialised.
struct GameFixture : DoorFixture {
  GameFixture() { door.DoorInit(); }
  Game game{door, {"fizzwell", "fizzwell.cfg"}};
};

struct StatusTopCase {
  const char* name;
  std::string user;
  std::string baud;
  std::int16_t minutes;
  std::string expected;

  friend void PrintTo(const StatusTopCase& c, std::ostream* os) { *os << c.name; }
};

class StatusTopTest : public ::testing::TestWithParam<StatusTopCase> {};

TEST_P(StatusTopTest, LaysOutNameSpeedTitleAndTimeLeft) {
  const StatusTopCase& c = GetParam();
  GameFixture f;
  f.door.state.UserName = c.user;
  f.door.state.BaudText = c.baud;
  f.door.state.TimeLeft = c.minutes;

  f.game.ComposeStatusTexts();

  EXPECT_EQ(f.door.state.StatusTop[1], c.expected);
  EXPECT_LE(f.door.state.StatusTop[1].size(), 78u);
}

// The title field is 32 columns: 9 blanks and 23 characters. With 20 for the name, 5 for the speed
// and 21 for the time it makes the 78 columns.
const std::string kTitle = std::string(9, ' ') + "The Fizzwell Stand v1.1";

// The blanks before the time shrink as its number grows: 9 before 5, 8 before 45 and 5 before
// 32767, so blanks and text together stay at 21 columns. The long name is cut to 20 characters and
// 38400 fills its 5, so the two touch without a blank. An empty name and speed still take up their
// 25 columns.
INSTANTIATE_TEST_SUITE_P(
    Entry, StatusTopTest,
    ::testing::Values(
        StatusTopCase{"EightLetterNameFourDigitSpeed", "Jane Doe", "2400 BAUD,N,8,1", 45,
                      "Jane Doe" + std::string(12, ' ') + "2400 " + kTitle + std::string(8, ' ') +
                          "Time Left: 45"},
        StatusTopCase{"BeforeTheDropFile", "", "", 5,
                      std::string(25, ' ') + kTitle + std::string(9, ' ') + "Time Left: 5"},
        StatusTopCase{"LongNameAndSpeedAreCut", "Bartholomew Fizzlewhistle Jr", "38400 BAUD,N,8,1",
                      -1, "Bartholomew Fizzlewh38400" + kTitle + std::string(8, ' ') +
                              "Time Left: -1"},
        StatusTopCase{"WidestTimeStillFits", "Jane Doe", "2400 BAUD,N,8,1", 32767,
                      "Jane Doe" + std::string(12, ' ') + "2400 " + kTitle + std::string(5, ' ') +
                          "Time Left: 32767"}),
    [](const auto& info) { return std::string(info.param.name); });

struct StatusBottomCase {
  const char* name;
  std::uint8_t ansi_mode;
  std::string flag;

  friend void PrintTo(const StatusBottomCase& c, std::ostream* os) { *os << c.name; }
};

class StatusBottomTest : public ::testing::TestWithParam<StatusBottomCase> {};

// Drawn by the kit, the tokens widen to their values and the line fills
// exactly the 78 columns of the status bar.
TEST_P(StatusBottomTest, ShowsSecurityAnsiFlagAndSysopKeys) {
  GameFixture f;
  f.door.state.SecurityLevel = 100;
  f.door.state.AnsiMode = GetParam().ansi_mode;
  f.game.ComposeStatusTexts();

  f.door.DoorStatusLine();

  // Position 1 of the string is column 2 of the row. The parts add up as 17 + 6 + 55 = 78, so the
  // flag of a plain caller has to be six blanks, not an empty string, to keep the keys in place.
  EXPECT_EQ(f.fake.ScreenRow(25).substr(1, 78),
            "Security: 100    " + GetParam().flag +
                "                   [F9] Twit User   [F10] Return to BBS");
}

INSTANTIATE_TEST_SUITE_P(Entry, StatusBottomTest,
                         ::testing::Values(StatusBottomCase{"AnsiCaller", 1, "[ANSI]"},
                                           StatusBottomCase{"PlainCaller", 0, "      "}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EntryTest, StampsMonthWithoutLeadingZeroAndTodaysDate) {
  GameFixture f;  // the fake clock stands at 1992-02-26
  f.game.StampToday();
  EXPECT_EQ(f.game.today.month, "2");
  EXPECT_EQ(f.game.today.date, "02-26-92");
}

struct AnsiAnswerCase {
  const char* name;
  std::string typed;
  bool ends;  // with reason 75

  friend void PrintTo(const AnsiAnswerCase& c, std::ostream* os) { *os << c.name; }
};

class AnsiQuestionTest : public ::testing::TestWithParam<AnsiAnswerCase> {};

// The whole typed line counts, not its first letter: n and N end the visit, while no, NO and an
// empty line go on with ANSI mode set to 1.
TEST_P(AnsiQuestionTest, OnlyAnUpperOrLowerCaseNEndsTheVisit) {
  GameFixture f;
  f.fake.keyboard->Press(GetParam().typed + "\r");

  std::optional<int> reason = ExitReasonOf([&] { f.game.CheckAnsi(); });

  EXPECT_EQ(f.fake.ScreenRow(1).substr(0, 37), "[Must have ANSI color for this game] ");
  EXPECT_EQ(f.fake.ScreenRow(2).substr(0, 39 + GetParam().typed.size()),
            "Do you have ANSI.SYS installed [Y/N] ? " + GetParam().typed);
  if (GetParam().ends) {
    EXPECT_EQ(reason, 75);
  } else {
    EXPECT_FALSE(reason.has_value());
    EXPECT_EQ(f.door.state.AnsiMode, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Entry, AnsiQuestionTest,
                         ::testing::Values(AnsiAnswerCase{"UpperN", "N", true},
                                           AnsiAnswerCase{"LowerN", "n", true},
                                           AnsiAnswerCase{"WordNo", "no", false},
                                           AnsiAnswerCase{"UpperNo", "NO", false},
                                           AnsiAnswerCase{"Yes", "Y", false},
                                           AnsiAnswerCase{"Empty", "", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MenuTest, UnusedDigitsRedrawOtherKeysRingTheBellAndFourLeaves) {
  ScratchDir dir;
  dir.Write("!fizz11c.asc", "-menu-\r\n");
  GameFixture f;
  // In turn: x rings, 0 redraws, a rings, 5 redraws, ? rings, 7 redraws and 4 leaves.
  f.fake.keyboard->Press("x0a5?74");

  std::optional<int> reason = ExitReasonOf([&] { f.game.RunMenu(); });

  EXPECT_FALSE(reason.has_value());
  // With no key left over, 4 was read too. The empty reason shows that 4 returns to the caller of
  // RunMenu and does not itself end the visit.
  EXPECT_EQ(f.fake.keyboard->Pending(), 0u);
  const std::string& shown = f.fake.view->output;
  std::size_t menus = 0;
  for (std::size_t at = shown.find("-menu-"); at != std::string::npos;
       at = shown.find("-menu-", at + 1)) {
    ++menus;
  }
  EXPECT_EQ(menus, 4u);  // first, then after 0, 5 and 7
  EXPECT_EQ(std::count(shown.begin(), shown.end(), '\a'), 3);  // x, a and ?
}

// The instructions are drawn in four colours: a green heading, white text, a
// red hint and the usual prompt; the game goes on in white.
TEST(InstructionsTest, EachPartOfTheScreenHasItsColour) {
  GameFixture f;
  f.door.state.AnsiMode = 1;
  f.fake.keyboard->Press(" ");
  f.game.ShowInstructions();

  const struct {
    int row;
    int column;
    const char* text;
    std::uint8_t attr;
  } cells[] = {
      {4, 20, "- Instructions for The Fizzwell Stand -", 0x0A},
      {6, 10, "The object of this game", 0x0F},
      {11, 8, "at the next week.", 0x0F},
      {13, 8, "Hit CONTROL C anytime", 0x0C},
      {15, 8, "Press [", 0x0E},
      {15, 15, "ANY KEY", 0x0F},
      {15, 22, "] to continue..", 0x0E},
  };
  for (const auto& c : cells) {
    const std::string text = c.text;
    // Columns count from 1 and string positions from 0, hence the minus one. Row 15 is split where
    // its colour changes: "Press [" fills columns 8 to 14, "ANY KEY" 15 to 21, and the rest begins
    // at 22.
    EXPECT_EQ(f.fake.ScreenRow(c.row).substr(static_cast<std::size_t>(c.column - 1), text.size()), text);
    for (std::size_t i = 0; i < text.size(); ++i) {
      EXPECT_EQ(f.fake.console->Screen().At(c.row, c.column + static_cast<int>(i)).attr, c.attr)
          << text << " at column " << c.column + static_cast<int>(i);
    }
  }
  EXPECT_EQ(f.game.out.textColor, 15);
}

// A whole local visit on the fakes, in a game directory as an installation
// has it: the ANSI question, the title, then 4 at the menu.
TEST(VisitEndTest, QuittingFromTheMenuSaysFarewellOnAClearedScreen) {
  GameDir game_dir;
  game_dir.dir.Write("fizzwell.cfg", DosLines({"1", ".", "DOOR.SYS", "NONE", "NONE"}));
  DoorFixture f;
  f.fake.keyboard->Press("Y\r 4");
  Game game(f.door, {"fizzwell", "fizzwell.cfg"});

  EXPECT_EQ(RunVisit(f.door, SourceFileNumber, [&] { game.Run(); }), 0);

  // Above the status bar, every row is blank or one of the farewell's lines,
  // with nothing of the menu beside it.
  const std::vector<std::string> farewell = {
      "                   - Thanks for using The Fizzwell Stand -", "Now Returning to BBS.."};
  int farewell_rows = 0;
  for (int row = 1; row <= 23; ++row) {
    const std::string text = f.fake.ScreenRow(row);
    // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the text becomes
    // empty and the row is skipped.
    const std::string shown = text.substr(0, text.find_last_not_of(' ') + 1);
    if (shown.empty()) continue;
    EXPECT_NE(std::find(farewell.begin(), farewell.end(), shown), farewell.end())
        << "row " << row << ": \"" << shown << "\"";
    ++farewell_rows;
  }
  // The loop alone would also pass on an entirely blank screen; the count demands that the
  // farewell was drawn.
  EXPECT_EQ(farewell_rows, 2);
}

}  // namespace
}  // namespace fizz::testing
