#pragma once

#include <string>

#include "common/money.h"

namespace fizz {

inline constexpr Cents kStartingMoney = 10 * kCentsPerDollar;

// One season in play. Re-initialised by PlaySeason; price and ranOutDay carry
// over as the season loop says.
struct GameState {
  Cents money = kStartingMoney;  // in hand; the season's score
  double sugar = 0;       // pounds
  double mix = 0;         // quarts
  int cups = 0;
  int price = 0;          // cents, 1..99 once set
  int week = 1;           // 1..4
  int day = 1;            // 1..7, Monday to Sunday
  std::string dayName;
  std::string ranOutDay;
  int ranOutCount = 0;
  int forecast = 0;       // the week's offset 0, 2, 3 or 4
  int weatherIndex = 0;   // 0..8
  std::string weatherName;
  int temperature = 0;
  int baseCustomers = 0;
  int customers = 0;      // may be zero or negative
  int glassesPossible = 0;
  int soldToday = 0;
  int weekSales = 0;
  int monthSales = 0;
  int glassNo = 0;
  bool salesLabelPending = false;
  bool theftDone = false;
  bool policeDone = false;
  bool ballTeamDone = false;
};

}  // namespace fizz
