/*
 * Checks money kept as whole cents on its way to text, and to and from dollars held as a double.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/money.h"

namespace fizz::testing {
namespace {

TEST(MoneyTest, TextHasTwoDecimals) {
  // For -5 the whole-dollar part is 0 and carries no sign, so the minus must come from the amount
  // itself.
  const std::vector<std::pair<Cents, std::string>> cases = {
      {0, "0.00"},   {750, "7.50"},  {123457, "1234.57"}, {-326, "-3.26"},
      {5, "0.05"},   {-5, "-0.05"},  {815, "8.15"},       {9876543, "98765.43"},
  };
  for (const auto& [money, expected] : cases) {
    EXPECT_EQ(MoneyText(money), expected) << money;
  }
}

// What a hand-edited or an older file holds, to the nearest cent.
TEST(MoneyTest, DollarsFromAFileRoundToTheCent) {
  // 0.125 is exact in binary, so 12.5 cents is a true half and goes up to 13. An amount beyond the
  // range of Cents gives no value.
  const std::vector<std::pair<double, std::optional<Cents>>> cases = {
      {8.149999999999986, 815},  // 10 - 1.06 - ... summed in binary
      {7.005, 701},              {0.125, 13},  {-3.256, -326}, {-0.004, 0},
      {10.0 + 0.1 + 0.2, 1030},  {150, 15000}, {1e300, std::nullopt},
      {-1e300, std::nullopt},
  };
  for (const auto& [dollars, expected] : cases) {
    EXPECT_EQ(CentsFromDollars(dollars), expected) << dollars;
  }
  EXPECT_EQ(Dollars(815), 8.15);
}

}  // namespace
}  // namespace fizz::testing
