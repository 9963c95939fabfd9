/*
 * Checks the news that can break into a day's sales, first by calling NewsEvents alone and then
 * from inside SellDay. A number queued in the fake random source picks the story. The story stands
 * on rows 19 to 21 with a prompt on row 23, and is wiped after a key, so its text has to be read
 * while the game waits; WhenWaiting does that. Theft, police and ball team each leave a mark in
 * the game state that keeps them from happening again, while the forgotten sugar has no mark.
 */
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "game/season_fixture.h"

namespace fizz::testing {
namespace {

using Story = std::array<std::string, 3>;

const Story kTheft = {
    "MAJOR NEWS BREAK..  While you were out making a new batch of Fizzwell, ",
    "a man snuck over to your stand, and got off with your Shoe Box of ",
    "money.  Luckily, you still had $10 in your pocket, or you'd be broke..",
};
const Story kPolice = {
    "YOU'VE BEEN BUSTED!  The thirsty police man stopped by on his way to work,",
    "and gulped down some GREAT Fizzwell.  But, when he asked you to see your ",
    "license, you had nothing but an empty hand.  He confiscated ALL your supplies!",
};
const Story kBallTeam = {
    "WOW!  What luck..  Just as sales were going bad, the Giant Ball Whackers,",
    "(the local baseball team) came over, and bought you all out!  The coach ",
    "was so nice, he just handed you a $200 bill, and took all you had!!",
};
const Story kForgottenSugar = {
    "UT OH!  As your customer gulps down his cup of Fizzwell, his face ",
    "begins to cringe.  You see his facial expression, and you remember never",
    "adding the sugar.  You have to close up the Fizzwell Stand for today.",
};
const Story kNoStory = {"", "", ""};

// Pads to the full width of a screen row. The text may be at most 80 characters, because 80 -
// size() is unsigned and would wrap.
std::string Row(const std::string& text) { return text + std::string(80 - text.size(), ' '); }

struct Marks {
  bool theft = false;
  bool police = false;
  bool ball_team = false;
};

struct NewsCase {
  const char* name;
  int draw;
  Marks before;
  Story story;
  Marks after;
  Cents money;
  int cups;
  double sugar;
  double mix;
  int glass_no;
  int customers;
  int week_sales;
  bool news_rows_cleared;

  friend void PrintTo(const NewsCase& c, std::ostream* os) { *os << c.name; }
};

// Before each draw: $5.00, 40 glasses' worth on hand, glass 7 of 50, 100 sold this week.
constexpr Cents kMoney = 500;
// The cups are what limits the stock: at 0.04 of sugar and 0.1 of mix a glass, the sugar would
// last for 250 glasses and the mix for 100.
constexpr int kCups = 40;
constexpr double kSugar = 10;
constexpr double kMix = 10;

class NewsTest : public ::testing::TestWithParam<NewsCase> {};

TEST_P(NewsTest, DrawTellsItsStoryAndChangesTheDay) {
  const NewsCase& c = GetParam();
  SeasonFixture f;
  GameState& s = f.state;
  s.money = kMoney;
  s.cups = kCups;
  s.sugar = kSugar;
  s.mix = kMix;
  // NewsEvents is called without SellDay here, so the count is set by hand; the ball team adds it
  // to the week's sales.
  s.glassesPossible = 40;
  s.glassNo = 7;
  s.customers = 50;
  s.weekSales = 100;
  s.theftDone = c.before.theft;
  s.policeDone = c.before.police;
  s.ballTeamDone = c.before.ball_team;
  f.Draws({c.draw});
  Story told = kNoStory;
  std::string prompt;
  f.WhenWaiting(
      [&] {
        for (int i = 0; i < 3; ++i) told[static_cast<std::size_t>(i)] = f.fake.ScreenRow(19 + i);
        prompt = f.At(23, 1, 29);
      },
      " ");

  f.game.NewsEvents();

  EXPECT_EQ(f.fake.random.asked, std::vector<int>{2500});
  EXPECT_EQ(f.fake.random.seeds, 0);
  for (std::size_t i = 0; i < 3; ++i) {
    // An empty string and a row of 80 blanks mean different things. The callback fills told only
    // if the game waited for a key, so "" proves that no story stopped the game, even when the
    // rows were cleared.
    EXPECT_EQ(told[i], c.story[0].empty() ? "" : Row(c.story[i])) << "story line " << i + 1;
  }
  EXPECT_EQ(prompt, c.story[0].empty() ? "" : "Press [ANY KEY] to continue..");
  EXPECT_EQ(s.theftDone, c.after.theft);
  EXPECT_EQ(s.policeDone, c.after.police);
  EXPECT_EQ(s.ballTeamDone, c.after.ball_team);
  EXPECT_EQ(s.money, c.money);
  EXPECT_EQ(s.cups, c.cups);
  EXPECT_EQ(s.sugar, c.sugar);
  EXPECT_EQ(s.mix, c.mix);
  EXPECT_EQ(s.glassNo, c.glass_no);
  EXPECT_EQ(s.customers, c.customers);
  EXPECT_EQ(s.weekSales, c.week_sales);
  // Row 19 also holds the sales label, so clearing the news rows wipes it and the flag has to
  // record that it is due again.
  EXPECT_EQ(s.salesLabelPending, c.news_rows_cleared);
  if (c.news_rows_cleared) {
    for (int row = 19; row <= 23; ++row) EXPECT_EQ(f.fake.ScreenRow(row), Row("")) << "row " << row;
  }
}

const Marks kNone{};
const Marks kAllDone{true, true, true};

// Police and ball team leave stock for just one glass: 1 cup, 0.04 of sugar and 0.1 of mix. The
// ball team adds $200 to $5.00, giving 20500 cents, and the 40 glasses to the 100 of the week,
// giving 140. Draws 1 and 8 are the quiet neighbours of the range 2 to 7.
INSTANTIATE_TEST_SUITE_P(
    News, NewsTest,
    ::testing::Values(
        NewsCase{"TheftLeavesTenDollars", 4, kNone, kTheft, {true, false, false}, 1000, kCups,
                 kSugar, kMix, 7, 50, 100, true},
        NewsCase{"PoliceTakeAllButOneGlass", 2, kNone, kPolice, {false, true, false}, kMoney, 1,
                 0.04, 0.1, 0, 50, 100, true},
        NewsCase{"BallTeamBuysTheStock", 3, kNone, kBallTeam, {false, false, true}, 20500, 1, 0.04,
                 0.1, 0, 50, 140, true},
        NewsCase{"BallTeamOnItsOtherDraw", 5, kNone, kBallTeam, {false, false, true}, 20500, 1,
                 0.04, 0.1, 0, 50, 140, true},
        NewsCase{"ForgottenSugarClosesTheDay", 6, kNone, kForgottenSugar, kNone, kMoney, kCups,
                 kSugar, kMix, 0, 0, 100, true},
        NewsCase{"ForgottenSugarOnItsOtherDraw", 7, kAllDone, kForgottenSugar, kAllDone, kMoney,
                 kCups, kSugar, kMix, 0, 0, 100, true},
        NewsCase{"SecondTheftOnlyClearsTheRows", 4, kAllDone, kNoStory, kAllDone, kMoney, kCups,
                 kSugar, kMix, 7, 50, 100, true},
        NewsCase{"SecondPoliceOnlyClearsTheRows", 2, kAllDone, kNoStory, kAllDone, kMoney, kCups,
                 kSugar, kMix, 7, 50, 100, true},
        NewsCase{"SecondBallTeamOnlyClearsTheRows", 5, kAllDone, kNoStory, kAllDone, kMoney, kCups,
                 kSugar, kMix, 7, 50, 100, true},
        NewsCase{"QuietDrawBelow", 1, kNone, kNoStory, kNone, kMoney, kCups, kSugar, kMix, 7, 50,
                 100, false},
        NewsCase{"QuietDrawAbove", 8, kNone, kNoStory, kNone, kMoney, kCups, kSugar, kMix, 7, 50,
                 100, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The theft sets the money to $10 and does not subtract, so $3.17 goes up.
TEST(NewsTest, TheftRaisesMoneyBelowTenDollars) {
  SeasonFixture f;
  f.state.money = 317;
  f.Draws({4});
  f.Keys(" ");

  f.game.NewsEvents();

  EXPECT_EQ(f.state.money, 1000);
  EXPECT_EQ(f.At(17, 25, 7), "10.00  ");
}

// A day of sales at 10 cents with 40 glasses' worth on hand and 20 customers,
// the news drawn on one of its glasses.
struct DayCase {
  const char* name;
  std::vector<int> news_draws;  // one per glass, in turn; quiet after
  // The day's count at the end, which some news puts back to 0; glasses_paid counts each glass
  // that brought in money, before and after the news.
  int sold;
  int glasses_paid;
  Cents money_gained;
  int week_sales;
  int cups_left;
  std::string ran_out_day;

  friend void PrintTo(const DayCase& c, std::ostream* os) { *os << c.name; }
};

class NewsDayTest : public ::testing::TestWithParam<DayCase> {};

TEST_P(NewsDayTest, GlassBeingServedIsStillPaidAndTheCountRestarts) {
  const DayCase& c = GetParam();
  SeasonFixture f;
  GameState& s = f.state;
  s.price = 10;
  s.money = 0;
  s.cups = 40;
  s.sugar = 10;
  s.mix = 10;
  s.customers = 20;
  s.dayName = "Tuesday";
  f.fake.random.values.assign(c.news_draws.begin(), c.news_draws.end());
  f.Keys(" ");

  f.game.SellDay();

  EXPECT_EQ(s.soldToday, c.sold);
  EXPECT_EQ(s.money, c.money_gained);
  // Each glass served takes 200 ms, so the delay counts the glasses even where soldToday has
  // started again.
  EXPECT_EQ(f.fake.clock.DelayedMs(), 200 * c.glasses_paid);
  EXPECT_EQ(s.weekSales, c.week_sales);
  EXPECT_EQ(s.cups, c.cups_left);
  EXPECT_EQ(s.ranOutDay, c.ran_out_day);
}

// The ball team comes on the fourth glass, with 3 of 40 cups gone: the week gains 37, one cup is
// left, and the glass being served uses it. Money is 20000 plus 4 glasses at 10 cents. The theft
// on the third glass sets the money to 1000, and glasses 3 to 20 then add 180.
INSTANTIATE_TEST_SUITE_P(
    News, NewsDayTest,
    ::testing::Values(DayCase{"PoliceOnTheFirstGlass", {2}, 0, 1, 10, 0, 0, "Tuesday"},
                      DayCase{"BallTeamOnTheFourthGlass", {0, 0, 0, 3}, 0, 4, 20040, 37, 0,
                              "Tuesday"},
                      DayCase{"ForgottenSugarOnTheFifthGlass", {0, 0, 0, 0, 6}, 0, 5, 50, 0, 35,
                              ""},
                      DayCase{"TheftOnTheThirdGlass", {0, 0, 4}, 20, 20, 1000 + 180, 0, 20, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fizz::testing
