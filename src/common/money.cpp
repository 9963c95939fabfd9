#include "common/money.h"

#include <cmath>

namespace fizz {

namespace {

// Far beyond any season's money, and still exact in a double.
constexpr double kLargestDollars = 1e13;

}  // namespace

std::string MoneyText(Cents money) {
  const Cents whole = money < 0 ? -money : money;
  const Cents cents = whole % kCentsPerDollar;
  std::string text = std::to_string(whole / kCentsPerDollar) + (cents < 10 ? ".0" : ".") + std::to_string(cents);
  return money < 0 ? "-" + text : text;
}

std::optional<Cents> CentsFromDollars(double dollars) {
  if (!(std::fabs(dollars) <= kLargestDollars)) return std::nullopt;
  return static_cast<Cents>(std::llround(dollars * kCentsPerDollar));
}

double Dollars(Cents money) { return static_cast<double>(money) / kCentsPerDollar; }

}  // namespace fizz
