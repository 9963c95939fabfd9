// A whole season through the real door: four weeks bought and sold at its
// prompts, the game-end message, the table after the season and from the
// menu, and the files left behind.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "e2e/visit.h"

namespace fizz::testing {
namespace {

// The table is drawn at fixed places and ends with its prompt on row 19. The
// door clears the console through the BIOS, which the output stream does not
// carry, so an older table may still stand in the stream's picture: wait for
// the new one's own last line.
bool WaitForTable(Visit& visit) {
  return visit.WaitForRow(2, "- Highscores for The Fizzwell Stand -") &&
         visit.WaitForRow(19, "Press [ANY KEY] to continue..");
}

std::string MoneyOnTheGameScreen(const Visit& visit) {
  const std::string row = visit.Row(17);
  const std::size_t end = row.find(' ', 24);
  return row.substr(24, end - 24);
}

TEST(SeasonVisitTest, PlaysFourWeeksRanksTheScoreAndPublishesIt) {
  GameDir game;
  Visit visit(game, {"fizzwell.cfg"});
  ASSERT_TRUE(visit.ToTheMenu()) << visit.Screen();
  visit.Keys("1");

  // Week 1 buys enough for ten glasses (1 lb, 1 quart, 100 cups: $2.79) at
  // 50 cents; the other weeks buy nothing, so the stand stays shut.
  SeasonPlayer player(visit);
  for (int week = 1; week <= 4; ++week) {
    const bool buys = week == 1;
    ASSERT_TRUE(player.Answer("How much sugar do you want ($1.06 / lb.) ?", buys ? "1\r" : "\r"))
        << "week " << week << "\n" << visit.Screen();
    ASSERT_TRUE(player.Answer("How much Fizzwell Mix do you want ($0.75 / quart) ?", buys ? "1\r" : "\r"))
        << visit.Screen();
    ASSERT_TRUE(player.Answer("How many packages of 100 cups do you want ($0.98 / package) ?",
                              buys ? "1\r" : "\r"))
        << visit.Screen();
    ASSERT_TRUE(player.Answer("How much will you charge a glass (1-99) ?", "50\r")) << visit.Screen();
  }

  // The season ends on the game screen with the result and the question.
  ASSERT_TRUE(player.Answer("Congratulations, you've made a new high score!", "")) << visit.Screen();
  ASSERT_TRUE(visit.WaitForRow(21, "Would you like to see the High Scores Table ? ")) << visit.Screen();
  const std::string money = MoneyOnTheGameScreen(visit);
  EXPECT_TRUE(visit.RowShows(14, "Total sales for this month: ")) << visit.Screen();
  if (player.News() == 0) {
    EXPECT_EQ(money, "12.21") << visit.Screen();
    EXPECT_TRUE(visit.RowShows(13, "Total sales for last week: 0")) << visit.Screen();
    EXPECT_TRUE(visit.RowShows(14, "Total sales for this month: 10")) << visit.Screen();
  }
  visit.Keys("Y\r");

  ASSERT_TRUE(WaitForTable(visit)) << visit.Screen();
  EXPECT_EQ(visit.Row(7).substr(6, 2), "1.") << visit.Screen();
  EXPECT_EQ(visit.Row(7).substr(11, 8), "Jane Doe") << visit.Screen();
  EXPECT_EQ(visit.Row(7).substr(36, money.size() + 1), "$" + money) << visit.Screen();
  EXPECT_EQ(visit.Row(16).substr(6, 3), "10.") << visit.Screen();
  visit.Keys(" ");

  // Menu choice 3 reads the table back from the file.
  ASSERT_TRUE(visit.WaitFor("Your choice:")) << visit.Screen();
  visit.Keys("3");
  ASSERT_TRUE(WaitForTable(visit)) << visit.Screen();
  EXPECT_EQ(visit.Row(7).substr(36, money.size() + 1), "$" + money) << visit.Screen();
  visit.Keys(" ");
  ASSERT_TRUE(visit.WaitFor("Your choice:")) << visit.Screen();
  visit.Keys("4");

  std::optional<int> code = visit.Finish();
  ASSERT_TRUE(code.has_value()) << visit.Screen();
  EXPECT_EQ(*code, 0);
  EXPECT_TRUE(visit.Shows("- Thanks for using The Fizzwell Stand -")) << visit.Screen();
  EXPECT_FALSE(game.dir.Exists("PROG_ERR.LOG"));

  const std::vector<std::string> table = SplitDosLines(game.dir.Read("!FIZZ10.DAT"));
  ASSERT_EQ(table.size(), 31u) << game.dir.Read("!FIZZ10.DAT");
  EXPECT_EQ(std::stod(table[0]), std::stod(money));
  EXPECT_EQ(table[0].size(), 17u);
  EXPECT_EQ(table[1], " 0.0000000000E+00");
  EXPECT_EQ(table[10], "Jane Doe");
  EXPECT_EQ(table[20].size(), 8u);

  const std::vector<std::string> plain = SplitDosLines(game.dir.Read("BULLETIN.TXT"));
  ASSERT_EQ(plain.size(), 18u);
  EXPECT_EQ(plain[6].substr(0, 31), "     1.  Jane Doe              ");
  EXPECT_NE(plain[6].find("$" + money), std::string::npos) << plain[6];
  const std::vector<std::string> ansi = SplitDosLines(game.dir.Read("BULLETIN.ANS"));
  ASSERT_EQ(ansi.size(), 18u);
  EXPECT_EQ(ansi[6], "\x1b[1;37;40m" + plain[6]);
}

}  // namespace
}  // namespace fizz::testing
