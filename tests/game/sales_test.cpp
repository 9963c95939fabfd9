/*
 * Checks a day's trade in its two halves. DrawCustomers turns the price and the base customers
 * into state.customers, using queued random draws; SellDay then serves glass by glass, taking from
 * the supplies and adding the price to the money until customers or stock run out. The tests fill
 * in the state by hand, so each half is checked without the other. Where SellDay runs nothing is
 * queued, and the fake's draws then bring no news.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "game/season_fixture.h"

namespace fizz::testing {
namespace {

struct DemandCase {
  const char* name;
  int price;
  int base_customers;
  std::vector<int> draws;
  std::vector<int> asked;  // every band that holds the price makes its draw
  int customers;

  friend void PrintTo(const DemandCase& c, std::ostream* os) { *os << c.name; }
};

class DemandTest : public ::testing::TestWithParam<DemandCase> {};

TEST_P(DemandTest, PriceBandAddsCustomersAndTheHigherBandWinsABoundary) {
  const DemandCase& c = GetParam();
  SeasonFixture f;
  f.state.price = c.price;
  f.state.baseCustomers = c.base_customers;
  f.state.dayName = "Monday";
  f.fake.random.values.assign(c.draws.begin(), c.draws.end());

  f.game.DrawCustomers();

  EXPECT_EQ(f.fake.random.seeds, 1);
  EXPECT_EQ(f.fake.random.asked, c.asked);
  EXPECT_EQ(f.state.customers, c.customers);
  EXPECT_EQ(f.At(13, 37, 10), "On Monday,");
}

// The results fit these sums: up to 25 cents base + 10 + draw, from 25 to 50 base + 5 + draw, from
// 50 to 75 base + draw, and from 75 base - 13 + draw. At 25 cents both draws are made, but 30 + 5
// + 14 = 49 stands. At 99 cents 8 - 13 + 4 gives -1, which is not raised to 0.
INSTANTIATE_TEST_SUITE_P(
    Sales, DemandTest,
    ::testing::Values(DemandCase{"OneCent", 1, 30, {19}, {20}, 59},
                      DemandCase{"TwentyFourCents", 24, 30, {0}, {20}, 40},
                      DemandCase{"TwentyFiveCents", 25, 30, {19, 14}, {20, 15}, 49},
                      DemandCase{"FortyNineCents", 49, 30, {14}, {15}, 49},
                      DemandCase{"FiftyCents", 50, 30, {14, 4}, {15, 5}, 34},
                      DemandCase{"SeventyFourCents", 74, 30, {4}, {5}, 34},
                      DemandCase{"SeventyFiveCents", 75, 30, {4, 4}, {5, 5}, 21},
                      DemandCase{"DearestOnACoolDay", 99, 8, {4}, {5}, -1}),
    [](const auto& info) { return std::string(info.param.name); });

// The news tests have another struct of this name; the unnamed namespace keeps the two apart.
struct DayCase {
  const char* name;
  int customers;
  int cups;
  int ran_out_count_before;
  std::string ran_out_day_before;
  int sold;
  std::string ran_out_day_after;
  int ran_out_count_after;

  friend void PrintTo(const DayCase& c, std::ostream* os) { *os << c.name; }
};

class SellDayTest : public ::testing::TestWithParam<DayCase> {};

TEST_P(SellDayTest, SellsTheSmallerOfCustomersAndSupplies) {
  const DayCase& c = GetParam();
  SeasonFixture f;
  f.state.price = 25;
  f.state.money = 1000;
  f.state.cups = c.cups;
  f.state.sugar = 10;
  f.state.mix = 10;
  f.state.customers = c.customers;
  f.state.dayName = "Thursday";
  f.state.ranOutCount = c.ran_out_count_before;
  f.state.ranOutDay = c.ran_out_day_before;

  f.game.SellDay();

  EXPECT_EQ(f.state.soldToday, c.sold);
  EXPECT_EQ(f.state.cups, c.cups - c.sold);
  EXPECT_EQ(f.state.money, 1000 + 25 * c.sold);
  EXPECT_EQ(f.fake.clock.DelayedMs(), 200 * c.sold);
  EXPECT_EQ(f.state.ranOutDay, c.ran_out_day_after);
  EXPECT_EQ(f.state.ranOutCount, c.ran_out_count_after);
  EXPECT_FALSE(f.state.salesLabelPending);
  if (c.sold > 0) {
    EXPECT_EQ(f.At(19, 1, 12), "Sales -> " + std::to_string(c.sold) + " ");
  }
}

// Running out means that a customer went unserved: 30 customers for 30 cups do not count, while 5
// customers with no cups do, though nothing was sold. A customer count of -1 sells nothing, just
// like 0.
INSTANTIATE_TEST_SUITE_P(
    Sales, SellDayTest,
    ::testing::Values(DayCase{"CupsRunOutFirst", 40, 30, 0, "", 30, "Thursday", 1},
                      DayCase{"LaterRunOutKeepsTheFirstDay", 40, 30, 1, "Monday", 30, "Monday", 2},
                      DayCase{"LastCustomerTakesTheLastCup", 30, 30, 0, "", 30, "", 0},
                      DayCase{"NoCupsAtAll", 5, 0, 0, "", 0, "Thursday", 1},
                      DayCase{"FewerCustomersThanCups", 12, 30, 0, "", 12, "", 0},
                      DayCase{"NoCustomers", 0, 30, 0, "", 0, "", 0},
                      DayCase{"TooDearForAnyone", -1, 30, 0, "", 0, "", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SalesTest, ShowsTheFiguresAfterEveryGlass) {
  SeasonFixture f;
  f.state.price = 10;
  f.state.money = 0;
  f.state.cups = 100;
  f.state.sugar = 1.0;
  f.state.mix = 10;
  f.state.customers = 30;

  f.game.SellDay();

  // A pound of sugar makes 25 glasses and ends a hair below zero.
  EXPECT_EQ(f.state.soldToday, 25);
  EXPECT_LT(f.state.sugar, 0);
  // The sugar left is slightly negative, yet it must not show as -0.00. The blanks after the
  // figures check that no digits of a longer earlier value remain.
  EXPECT_EQ(f.At(7, 60, 7), "0.00   ");
  EXPECT_EQ(f.At(8, 60, 7), "7.50   ");
  EXPECT_EQ(f.At(9, 60, 5), "75   ");
  EXPECT_EQ(f.At(17, 25, 6), "2.50  ");
  EXPECT_EQ(f.At(11, 50, 3), "0  ");
}

}  // namespace
}  // namespace fizz::testing
