/*
 * The status line is drawn into rows 24 and 25 of a fake screen and read back from there. Page
 * texts can hold tokens such as ~R, which each draw replaces with current values while the stored
 * text stays as it was. DefaultStatusPages writes names and places into the page texts themselves,
 * so the door's fields must be set before it is called. ShowPage selects a page and then draws it,
 * and Shown and Padded bring both sides of a comparison to the same width.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/door_fixture.h"

namespace fizz {
namespace {

using testing::DoorFixture;

class StatusLineTest : public ::testing::Test, protected DoorFixture {
 protected:
  // What the status line shows from column 2 of a row, trailing blanks kept.
  std::string Shown(int row) const { return fake.ScreenRow(row).substr(1); }
  // 79 is a row of 80 without its first column. The text must not be longer, because the
  // subtraction is unsigned and would wrap round.
  static std::string Padded(const std::string& text) { return text + std::string(79 - text.size(), ' '); }
  void ShowPage(int page) {
    door.state.StatusPage = static_cast<std::uint8_t>(page);
    door.DoorStatusLine();
  }
};

TEST_F(StatusLineTest, TokensAreReplacedByLiveValues) {
  // Each value fills a fixed width, padded or cut: eight characters for the time left, five for
  // security, six for ANSI, ten for the speed. The speed takes the first word of BaudText and adds
  // Bps, so LOCALMODEM leaves no room for the unit. A tilde that starts no known token becomes a
  // question mark and the next character is read afresh, which is why ~~R still shows the time.
  const struct {
    const char* name;
    std::string page_text;
    std::function<void(DoorState&)> setup;
    std::string shown;
  } cases[] = {
      {"time left", "[~R]", [](DoorState& s) { s.TimeLeft = 45; }, "[45 Min  ]"},
      {"long time left", "[~R]", [](DoorState& s) { s.TimeLeft = -12345; }, "[-12345 M]"},
      {"security", "[~S]", [](DoorState& s) { s.SecurityLevel = 100; }, "[100  ]"},
      {"security unsigned", "[~S]", [](DoorState& s) { s.SecurityLevel = 65535; }, "[65535]"},
      {"clock", "[~C]", [](DoorState&) {}, "[10:00]"},
      {"ansi", "[~A]", [](DoorState& s) { s.AnsiMode = 1; }, "[[ANSI]]"},
      {"plain", "[~A]", [](DoorState& s) { s.AnsiMode = 0; }, "[      ]"},
      {"speed", "[~B]", [](DoorState& s) { s.BaudText = "9600 BAUD,N,8,1"; }, "[9600 Bps  ]"},
      {"speed alone", "[~B]", [](DoorState& s) { s.BaudText = "38400"; }, "[38400 Bps ]"},
      {"speed cut", "[~B]", [](DoorState& s) { s.BaudText = "LOCALMODEM x"; }, "[Localmodem]"},
      {"unknown token", "~Z!", [](DoorState&) {}, "?Z!"},
      {"tilde at the end", "end~", [](DoorState&) {}, "end?"},
      {"tilde before a token", "~~R", [](DoorState& s) { s.TimeLeft = 7; }, "?7 Min   "},
      {"lower case", "~r", [](DoorState&) {}, "?r"},
      {"several", "~S/~R",
       [](DoorState& s) {
         s.SecurityLevel = 5;
         s.TimeLeft = 3;
       },
       "5    /3 Min   "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The door is shared by all cases, so values set by earlier ones remain; a case must set what
    // its own token shows.
    c.setup(door.state);
    door.state.StatusTop[4] = c.page_text;
    ShowPage(4);
    EXPECT_EQ(Shown(24), Padded(c.shown));
    EXPECT_EQ(door.state.StatusTop[4], c.page_text) << "the stored page keeps its tokens";
  }
}

TEST_F(StatusLineTest, ReplacementKeepsTheLineWithin78Characters) {
  door.state.BaudText = "2400";
  door.state.StatusTop[5] = std::string(72, '.') + "~B~R";
  ShowPage(5);
  // The speed would need ten columns after the 72 dots, but only six are left up to 78. It is cut
  // there, ~R is pushed out entirely, and the last column stays blank.
  EXPECT_EQ(Shown(24), std::string(72, '.') + "2400 B" + " ");
}

TEST_F(StatusLineTest, KitDefaultPagesShowTheCallerAndTheBbs) {
  DoorState& s = door.state;
  s.UserName = "JOHN SMITH";
  s.UserLocation = "NEW YORK, NY";
  s.BaudText = "2400 BAUD,N,8,1";
  s.LineNumber = "03";
  s.TimeLeft = 45;
  s.SecurityLevel = 100;
  s.BbsName = "THE FIZZ BBS";
  s.SysopName = "mary-ann o'HARA";
  door.DefaultStatusPages();

  ShowPage(1);
  // 30 characters up to the speed, ten for the speed, 28 blanks and nine for the line number make
  // 77 columns.
  EXPECT_EQ(Shown(24),
            Padded("John Smith of New York, Ny at 2400 Bps  " + std::string(28, ' ') + "[Line 03]"));
  EXPECT_EQ(Shown(25), Padded("Security: 100    Time : 45 Min            "));
  ShowPage(2);
  EXPECT_EQ(Shown(24), Padded("BBS Name:   The Fizz Bbs"));
  // A hyphen starts a new capital, an apostrophe does not.
  EXPECT_EQ(Shown(25), Padded("Sysop Name: Mary-Ann O'hara"));
}

TEST_F(StatusLineTest, LongCallerNameAndPlaceLeaveNoGapAndAreCut) {
  door.state.UserName = std::string(30, 'n');
  door.state.UserLocation = std::string(21, 'l');
  door.DefaultStatusPages();
  // 30 + 4 + 21 + 4 characters and the token make 61, so the line number follows without a blank
  // and the text ends at 70.
  const std::string expected =
      "N" + std::string(29, 'n') + " of L" + std::string(20, 'l') + " at ~B[Line 01]";
  EXPECT_EQ(door.state.StatusTop[1], expected);

  door.state.UserLocation = std::string(60, 'l');
  door.DefaultStatusPages();
  EXPECT_EQ(door.state.StatusTop[1].size(), 78u);
  // The place starts at index 34 and now runs past 78, so the speed and line number are lost from
  // the stored text itself.
  EXPECT_EQ(door.state.StatusTop[1].substr(70), std::string(8, 'l'));
}

TEST_F(StatusLineTest, EmptyPageShowsTwoGreyBars) {
  // 160 characters fill both rows, so a cell the draw leaves out, column 1 included, would still
  // show an X.
  door.ScreenWrite(1, 24, 0x1E, std::string(160, 'X'));
  ShowPage(4);
  for (int row = 24; row <= 25; ++row) {
    EXPECT_EQ(fake.ScreenRow(row), std::string(80, ' '));
    for (int column = 1; column <= 80; ++column) EXPECT_EQ(fake.console->Screen().At(row, column).attr, 0x70);
  }
}

TEST_F(StatusLineTest, PageThreeShowsTheStartAndTheSnoopSwitch) {
  door.state.StartDate = "02-26-92";
  door.state.StartTime = "09:30:15";
  door.state.TimeLeft = 12;
  ShowPage(3);
  // The start time loses its seconds, and the current time comes from the fake clock.
  EXPECT_EQ(Shown(24),
            Padded("Program started on: 02-26-92 at 09:30   Current Time : 10:00   12 Min   Left"));
  const std::string flags = "Flags:  A:[        ]  B:[        ]  C:[        ]  D:[        ]   [Snoop ";
  EXPECT_EQ(Shown(25), Padded(flags + "ON]"));

  door.state.LocalDisplay = false;
  ShowPage(3);
  EXPECT_EQ(Shown(25), Padded(flags + "OFF]"));
}

TEST_F(StatusLineTest, RedrawLeavesTheCursorAndRowsAboveAlone) {
  door.ScreenWrite(1, 23, 0x07, "above");
  // A redraw can come in the middle of other output, which must go on where it was.
  fake.console->SetCursor(7, 33);
  door.state.StatusTop[1] = "top";
  ShowPage(1);
  EXPECT_EQ(fake.console->CursorRow(), 7);
  EXPECT_EQ(fake.console->CursorColumn(), 33);
  EXPECT_EQ(fake.ScreenRow(23).substr(0, 5), "above");
  EXPECT_EQ(Shown(24), Padded("top"));
}

}  // namespace
}  // namespace fizz
