#include <array>
#include <string>

#include "door/door.h"
#include "game/game.h"
#include "game/season_screen.h"
#include "platform/os/clock.h"
#include "platform/os/random.h"

namespace fizz {

namespace {

// Customers the price adds to (or takes from) the day's base customers:
// offset + direction * Random(spread).
struct DemandBand {
  int lowest_cents;
  int highest_cents;
  int offset;
  int direction;
  int spread;
};

// The bands share their end prices. Every band that holds the price makes its
// draw and the last one stands, so 25, 50 and 75 cents go to the higher band.
constexpr std::array<DemandBand, 4> kDemandBands = {{
    {1, 25, 10, +1, 20},
    {25, 50, 5, +1, 15},
    {50, 75, 0, +1, 5},
    {75, 99, -5, -1, 5},
}};

constexpr int kPauseBetweenGlasses_ms = 200;
constexpr double kSugarPerGlass = 0.04;  // pounds
constexpr double kMixPerGlass = 0.1;     // quarts

}  // namespace

void Game::DrawCustomers() {
  ReseedFromTimeOfDay(door);
  for (const DemandBand& band : kDemandBands) {
    if (state.price < band.lowest_cents || state.price > band.highest_cents) continue;
    const int drawn = door.platform.random.Next(band.spread);
    state.customers = state.baseCustomers + band.offset + band.direction * drawn;
  }
  WriteWeatherLines(*this);
}

// Serves the customers one glass at a time until they are all served or the
// supplies run out; the glass that finds them exhausted is not sold.
void Game::SellDay() {
  state.salesLabelPending = true;
  WriteAt(*this, kPromptPlace, Spaces(33));
  bool selling = true;
  for (state.glassNo = 1; state.glassNo <= state.customers && selling; ++state.glassNo) {
    UpdateGlassesPossible();
    if (state.glassesPossible <= 0) {
      state.soldToday = state.glassNo - 1;
      selling = false;
      if (state.ranOutCount == 0) state.ranOutDay = state.dayName;
      ++state.ranOutCount;
      continue;
    }
    NewsEvents();
    out.textColor = kYellow;
    if (state.salesLabelPending) {
      WriteAt(*this, kPromptPlace, Spaces(55));
      WriteAt(*this, kPromptPlace, "Sales -> ");
    }
    out.textColor = kLightRed;
    WriteAt(*this, kGlassNoPlace, std::to_string(state.glassNo));
    door.DoorDelay(kPauseBetweenGlasses_ms);
    MakeGlass();
    EarnGlass();
    state.salesLabelPending = false;
    state.soldToday = state.glassNo;
  }
  state.salesLabelPending = false;
}

void Game::MakeGlass() {
  state.sugar -= kSugarPerGlass;
  state.mix -= kMixPerGlass;
  state.cups -= 1;
  out.textColor = kLightGreen;
  WriteAt(*this, kSugarPlace, TwoDecimals(state.sugar) + Spaces(3));
  WriteAt(*this, kMixPlace, TwoDecimals(state.mix) + Spaces(3));
  WriteAt(*this, kCupsPlace, std::to_string(state.cups) + Spaces(3));
}

void Game::EarnGlass() {
  state.money += state.price;
  WriteAt(*this, kMoneyPlace, MoneyText(state.money) + Spaces(2));
}

}  // namespace fizz
