#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace fizz {

// Money in whole cents: sums and comparisons are exact, so a purchase that
// costs all the money in hand is paid and equal scores tie.
using Cents = std::int64_t;

constexpr Cents kCentsPerDollar = 100;

// Two decimals, no spaces: 0 gives 0.00, 750 gives 7.50, -5 gives -0.05.
std::string MoneyText(Cents money);

// An amount of dollars read from a file, to the nearest cent; nothing when it
// is beyond what money can be.
std::optional<Cents> CentsFromDollars(double dollars);

// The amount in dollars, for a file that keeps money as a real number.
double Dollars(Cents money);

}  // namespace fizz
