// What the purchase prompts leave on the game screen when a shorter text is
// written where a longer one stood: the week's price over last week's, a
// refusal over the ran-out report.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "e2e/visit.h"

namespace fizz::testing {
namespace {

const std::string kSugar = "How much sugar do you want ($1.06 / lb.) ?";
const std::string kMix = "How much Fizzwell Mix do you want ($0.75 / quart) ?";
const std::string kCups = "How many packages of 100 cups do you want ($0.98 / package) ?";
const std::string kPrice = "How much will you charge a glass (1-99) ?";
const std::string kRefusal = "You do not have enough money";

// Week 1 buys nothing at 25 cents: the week ends "You ran out of supplies on
// ...!" on row 21.
const std::vector<std::pair<std::string, std::string>> kEmptyWeek = {
    {kSugar, "\r"}, {kMix, "\r"}, {kCups, "\r"}, {kPrice, "25\r"}};

struct ScreenCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> week2;  // prompts answered after week 1
  std::string waited;                                      // shown on the screen before it is read
  int row;
  std::size_t column;  // from 0
  std::string expected;

  friend void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }
};

class PurchaseScreen : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(PurchaseScreen, TheNewTextCoversTheOld) {
  const ScreenCase& c = GetParam();
  GameDir game;
  Visit visit(game, {"fizzwell.cfg"});
  visit.Keys("Y\r 1");
  SeasonPlayer player(visit);
  std::vector<std::pair<std::string, std::string>> answers = kEmptyWeek;
  answers.insert(answers.end(), c.week2.begin(), c.week2.end());
  for (const auto& [prompt, keys] : answers) ASSERT_TRUE(player.Answer(prompt, keys)) << prompt << "\n" << visit.Screen();
  ASSERT_TRUE(visit.WaitFor(c.waited)) << visit.Screen();
  visit.ReadUntilQuiet(std::chrono::milliseconds(200));

  EXPECT_EQ(visit.Row(c.row).substr(c.column, c.expected.size()), c.expected) << visit.Screen();
  visit.Keys("\x03");
  EXPECT_EQ(visit.Finish(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Prompts, PurchaseScreen,
    ::testing::Values(
        // 7 cents over last week's 25, then the cent sign.
        ScreenCase{"PriceAfterATwoDigitPrice",
                   {{kSugar, "\r"}, {kMix, "\r"}, {kCups, "\r"}, {kPrice, "7\r"}, {kSugar, ""}}, kSugar, 13, 14,
                   "7 "},
        // The sugar prompt leaves the ran-out report standing (the mix and cups
        // prompts clear the row first).
        ScreenCase{"SugarRefusalAfterRanOut", {{kSugar, "99\r"}}, kRefusal, 21, 0, kRefusal + std::string(20, ' ')}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fizz::testing
