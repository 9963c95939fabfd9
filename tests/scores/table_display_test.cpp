/*
 * Checks the high-score screen by drawing it through a fake door and comparing whole 80-column
 * rows of the local screen, then single cells for colour. The key that ends the display is either
 * queued beforehand or pressed from the waiter's idle hook, so no test needs real input.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "scores/high_scores.h"
#include "scores/scores_fixture.h"

namespace fizz::testing {
namespace {

// An 80-column screen row with the texts placed at their columns.
std::string ScreenRowWith(const std::vector<std::pair<int, std::string>>& texts) {
  std::string row(80, ' ');
  for (const auto& [column, text] : texts) {
    // Columns count from 1, so column 22 starts at index 21. As many blanks are replaced as the
    // text has characters, which keeps the row at 80 if the text ends by column 80.
    row.replace(static_cast<std::size_t>(column - 1), text.size(), text);
  }
  return row;
}

TEST(ShowHighScoresTest, DrawsEveryRowAndWaitsForAKey) {
  ScoresFixture f;
  auto& e = f.table.entries;
  e[1] = {"Jane Doe", 123457, "02-03-92"};
  e[2] = {"Bartholomew Fizzlewhistle", 1250, "02-04-92"};
  e[10] = {"Tenth", 50, "02-05-92"};
  // Queued before the call because no idle hook is set here to press it later.
  f.fake.keyboard->Press("x");

  ShowHighScores(f.door, f.out, f.table);

  const std::string bars(75, '\xC4');
  EXPECT_EQ(f.Row(1), std::string(80, ' '));
  EXPECT_EQ(f.Row(2), ScreenRowWith({{22, "- Highscores for The Fizzwell Stand -"}}));
  EXPECT_EQ(f.Row(4),
            ScreenRowWith({{10, "User Name"}, {33, "Amount of Money"}, {61, "Date of Score"}}));
  EXPECT_EQ(f.Row(5), ScreenRowWith({{3, bars}}));
  // Money is held in cents, so 123457 is drawn as $1234.57.
  EXPECT_EQ(f.Row(7),
            ScreenRowWith({{7, "1."}, {12, "Jane Doe"}, {37, "$1234.57"}, {63, "02-03-92"}}));
  // A name from its 20th character on lies under the money column.
  EXPECT_EQ(f.Row(8), ScreenRowWith({{7, "2."}, {12, "Bartholomew Fizzlew"}, {37, "$12.50"},
                                     {63, "02-04-92"}}));
  for (int i = 3; i <= 9; ++i) {
    // Entry 3 lands on row 9 and entry 9 on row 15; unfilled entries still show their number and a
    // zero amount.
    EXPECT_EQ(f.Row(i + 6), ScreenRowWith({{7, std::to_string(i) + "."}, {37, "$0.00"}}))
        << "entry " << i;
  }
  EXPECT_EQ(f.Row(16), ScreenRowWith({{7, "10."}, {12, "Tenth"}, {37, "$0.50"}, {63, "02-05-92"}}));
  EXPECT_EQ(f.Row(17), std::string(80, ' '));
  EXPECT_EQ(f.Row(18), ScreenRowWith({{3, bars}}));
  EXPECT_EQ(f.Row(19), ScreenRowWith({{1, "Press [ANY KEY] to continue.."}}));
  EXPECT_EQ(f.fake.keyboard->Pending(), 0u);

  const ScreenMemory& screen = f.fake.console->Screen();
  EXPECT_EQ(screen.At(2, 22).attr, 0x0C) << "light red";
  EXPECT_EQ(screen.At(4, 10).attr, 0x0B) << "light cyan";
  EXPECT_EQ(screen.At(5, 3).attr, 0x0A) << "light green";
  EXPECT_EQ(screen.At(7, 12).attr, 0x0F) << "white";
  EXPECT_EQ(screen.At(18, 3).attr, 0x0A) << "light green";
}

// Whatever is written while the table waits for its key (a time-limit or
// inactivity message) comes out in white.
TEST(ShowHighScoresTest, WaitsForTheKeyInWhite) {
  ScoresFixture f;
  int colour_while_waiting = -1;
  f.fake.waiter.on_idle = [&] {
    // The hook may run on several waits; only the first records the colour and presses a key, so
    // none is left over.
    if (colour_while_waiting != -1) return;
    colour_while_waiting = f.out.textColor;
    f.fake.keyboard->Press("x");
  };

  ShowHighScores(f.door, f.out, f.table);

  EXPECT_EQ(colour_while_waiting, 15);
  EXPECT_EQ(f.fake.keyboard->Pending(), 0u);
}

}  // namespace
}  // namespace fizz::testing
