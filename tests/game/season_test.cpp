#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "game/season_fixture.h"
#include "scores/high_scores.h"
#include "support/scratch_dir.h"

namespace fizz::testing {
namespace {

TEST(SeasonTest, TotalsShowLastWeekAndTheMonthThenStartANewWeek) {
  SeasonFixture f;
  f.state.weekSales = 37;
  f.state.monthSales = 120;
  f.state.customers = 9;

  f.game.ShowTotals();

  EXPECT_EQ(f.At(13, 37, 35), "Total sales for last week: 37" + std::string(6, ' '));
  EXPECT_EQ(f.At(14, 37, 37), "Total sales for this month: 120" + std::string(6, ' '));
  EXPECT_EQ(f.state.weekSales, 0);
  EXPECT_EQ(f.state.monthSales, 120);
  EXPECT_EQ(f.state.customers, 0);
}

TEST(SeasonTest, RanOutReportOnlyWhenNothingIsLeft) {
  const struct {
    int glasses_possible;
    std::string row_21;
  } cases[] = {
      {0, "You ran out of supplies on Wednsday!" + std::string(18, ' ')},
      {-1, "You ran out of supplies on Wednsday!" + std::string(18, ' ')},
      {1, std::string(54, ' ')},
  };
  for (const auto& c : cases) {
    SeasonFixture f;
    f.state.glassesPossible = c.glasses_possible;
    f.state.ranOutDay = "Wednsday";

    f.game.ReportRanOut();

    EXPECT_EQ(f.At(21, 1, 54), c.row_21) << "glasses possible " << c.glasses_possible;
  }
}

// A season in which every draw is 0: each week is sunny, each day "Clear &
// Sunny" at 90 degrees with 45 base customers, and no news. Week 1 buys 50
// glasses at 10 cents, weeks 2 and 3 buy nothing, week 4 buys 25 glasses at 50
// cents.
struct SeasonRun {
  SeasonRun() {
    scratch.Write("!FIZZ10.DAT", "");
    std::filesystem::copy_file(std::filesystem::path(FIZZ_SOURCE_DIR) / "data" / "!FIZZ11b.ASC",
                               scratch.path() / "!FIZZ11b.ASC");
    f.Keys("2\r5\r1\r10\r");
    f.WhenWaiting(
        [this] {
          report_after_week_1 = f.At(21, 1, 36);
          last_week_after_week_1 = f.At(13, 37, 32);
          forecast_week_2 = f.At(4, 37, 33);
          week_shown = f.At(2, 68, 1);
        },
        "\r\r\r10\r" "\r\r\r10\r" "1\r3\r1\r50\r" "\r");
    f.game.PlaySeason();
  }

  ScratchDir scratch;
  SeasonFixture f;
  std::string report_after_week_1;
  std::string last_week_after_week_1;
  std::string forecast_week_2;
  std::string week_shown;
};

TEST(SeasonTest, WholeSeasonWithFixedDraws) {
  SeasonRun run;
  const GameState& s = run.f.state;

  EXPECT_EQ(run.report_after_week_1, "You ran out of supplies on Monday!  ");
  EXPECT_EQ(run.last_week_after_week_1, "Total sales for last week: 50   ");
  EXPECT_EQ(run.forecast_week_2, "Sunny and clear skies   - 100's  ");
  EXPECT_EQ(run.week_shown, "2");

  EXPECT_EQ(s.monthSales, 75);
  EXPECT_EQ(s.money, 1000 - 685 + 50 * 10 - 429 + 25 * 50);
  EXPECT_EQ(s.ranOutDay, "Monday");
  EXPECT_EQ(run.f.fake.clock.DelayedMs(), 75 * 200);
  // Every day draws its weather; only the two days with something to sell
  // draw customers.
  EXPECT_EQ(run.f.fake.random.seeds, 4 + 28 + 2);
  EXPECT_EQ(run.f.At(13, 37, 30), "Total sales for last week: 25 ");
  EXPECT_EQ(run.f.At(14, 37, 31), "Total sales for this month: 75 ");
  EXPECT_EQ(run.f.fake.keyboard->Pending(), 0u);
}

TEST(SeasonTest, TheMoneyInHandIsRanked) {
  SeasonRun run;

  EXPECT_EQ(run.f.game.table.entries[1].money, 1636);
  EXPECT_EQ(run.f.At(19, 1, 46), "Congratulations, you've made a new high score!");
}

// 1 lb of sugar, 1 quart of mix and 1 package of cups from $10.00, then two
// glasses at 47 cents: $8.15, which binary dollars make 8.149999999999999.
TEST(SeasonTest, MoneyEqualToTheTenthScoreTakesItsPlace) {
  ScratchDir scratch;
  std::string file;
  for (int i = 0; i < 9; ++i) file += " 2.0000000000E+01\r\n";
  file += " 8.1500000000E+00\r\n";
  for (int i = 0; i < 10; ++i) file += "Earlier Caller\r\n";
  for (int i = 0; i < 10; ++i) file += "02-01-92\r\n";
  scratch.Write("!FIZZ10.DAT", file + "2\r\n");
  SeasonFixture f;
  f.door.state.UserName = "Tied Caller";
  f.state.price = 47;
  f.state.customers = 2;
  f.Keys("1\r1\r1\r");

  f.game.BuySugar();
  f.game.BuyMix();
  f.game.BuyCups();
  f.game.SellDay();

  ASSERT_EQ(f.At(17, 25, 4), "8.15");
  EXPECT_TRUE(RankSeason(f.door, f.game.out, f.game.table, f.state.money, f.game.today));
  EXPECT_EQ(f.game.table.entries[9].name, "Earlier Caller");
  EXPECT_EQ(f.game.table.entries[10].name, "Tied Caller");
}

// Monday of a week with every draw 0: the recipe purchases, a refused price of
// 0 and then 10 cents; 55 customers come and the 50 glasses sell out.
TEST(SeasonTest, TheWeekShowsEachFigureInItsColour) {
  SeasonFixture f;
  f.state.money = 1000;
  f.Keys("2\r5\r1\r0\r10\r");

  f.game.ShowTotals();
  f.game.DrawForecast();
  f.game.BuySugar();
  f.game.BuyMix();
  f.game.BuyCups();
  f.game.SetPrice();
  f.game.DrawDayWeather();
  f.game.DrawCustomers();
  f.game.SellDay();

  const struct {
    int row;
    int column;
    std::string text;
    std::uint8_t attr;
  } places[] = {
      {13, 15, "10", 0x79},                           // light blue on light grey
      {19, 10, "50", 0x0C},                           // light red
      {19, 1, "Sales -> ", 0x0E},                     // yellow
      {17, 25, "8.15", 0x0A},                         // light green
      {21, 1, "You must charge between", 0x0C},       // light red
  };
  const ScreenMemory& screen = f.fake.console->Screen();
  for (const auto& p : places) {
    SCOPED_TRACE(p.text);
    EXPECT_EQ(f.At(p.row, p.column, p.text.size()), p.text);
    for (std::size_t i = 0; i < p.text.size(); ++i) {
      EXPECT_EQ(screen.At(p.row, p.column + static_cast<int>(i)).attr, p.attr) << "cell " << i;
    }
  }
}

TEST(SeasonTest, ASeasonStartsAfresh) {
  SeasonFixture f;
  ScratchDir scratch;
  scratch.Write("!FIZZ10.DAT", "");
  GameState& s = f.state;
  s.theftDone = s.policeDone = s.ballTeamDone = true;
  s.ranOutDay = "Friday";
  s.cups = 500;
  s.sugar = 3;
  s.mix = 4;
  s.money = 9900;
  s.monthSales = 400;
  // Nothing bought in any week: 10 cents, and no sales at all.
  std::string keys;
  for (int week = 0; week < 4; ++week) keys += "\r\r\r10\r";
  f.Keys(keys + "\r");

  f.game.PlaySeason();

  EXPECT_FALSE(s.theftDone || s.policeDone || s.ballTeamDone);
  EXPECT_EQ(s.money, 1000);
  EXPECT_EQ(s.monthSales, 0);
  EXPECT_EQ(s.cups, 0);
  EXPECT_EQ(s.ranOutDay, "Monday");
  EXPECT_EQ(f.fake.clock.DelayedMs(), 0);
}

}  // namespace
}  // namespace fizz::testing
