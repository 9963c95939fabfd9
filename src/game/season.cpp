/*
 * Runs a four-week season from empty supplies to the final ranking, and holds text helpers the
 * other game sources share. Each week shows the last week's totals, draws a forecast, buys
 * supplies and sets a price, then plays seven days. The steps pass their results through state, so
 * their order matters: the forecast precedes the days, and the purchases refresh glassesPossible
 * before the first day tests it.
 */
#include <cstdio>
#include <string>

#include "door/door.h"
#include "game/game.h"
#include "game/season_screen.h"
#include "platform/os/clock.h"
#include "platform/os/random.h"
#include "scores/high_scores.h"

namespace fizz {

namespace {

constexpr int kWeeks = 4;
constexpr int kDaysPerWeek = 7;

}  // namespace

void WriteAt(Game& game, ScreenPlace place, std::string_view text) {
  game.door.DoorGotoXY(place.row, place.column);
  game.out.GameWrite(text);
}

std::string TwoDecimals(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%4.2f", value);
  std::string shown = text;
  // The check is made on the rounded text: -0.003 prints as -0.00 and loses its sign, while -0.01
  // keeps it.
  if (shown == "-0.00") shown = "0.00";
  return shown;
}

std::string Spaces(std::size_t count) { return std::string(count, ' '); }

std::string PaddedTo(std::string_view text, std::size_t length) {
  std::string padded(text);
  // Longer text is returned uncut; without this test the unsigned subtraction would wrap to a huge
  // count.
  if (padded.size() < length) padded.append(length - padded.size(), ' ');
  return padded;
}

void ReseedFromTimeOfDay(Door& door) {
  const ClockReading now = door.platform.clock.Now();
  door.platform.random.Seed(SeedFromTimeOfDay(now.hour, now.minute, now.second, now.hundredths));
}

void Game::PlaySeason() {
  state.theftDone = false;
  state.policeDone = false;
  state.ballTeamDone = false;
  state.ranOutDay.clear();
  state.cups = 0;
  state.mix = 0;
  state.sugar = 0;
  ShowGameScreen();
  state.monthSales = 0;
  state.customers = 0;
  state.money = kStartingMoney;
  state.weekSales = 0;

  for (state.week = 1; state.week <= kWeeks; ++state.week) {
    state.ranOutCount = 0;
    ShowTotals();
    DrawForecast();
    BuySugar();
    BuyMix();
    BuyCups();
    SetPrice();
    for (state.day = 1; state.day <= kDaysPerWeek; ++state.day) {
      state.soldToday = 0;
      DrawDayWeather();
      // glassesPossible is as the purchases or the last glass attempt left it.
      if (state.glassesPossible > 0) {
        DrawCustomers();
        SellDay();
      }
      // Covers a week that starts with no glass to sell, when SellDay does not run and so cannot
      // record the day.
      if (state.glassesPossible <= 0 && state.day == 1) state.ranOutDay = state.dayName;
      state.weekSales += state.soldToday;
    }
    // Added before ShowTotals runs again, because that shows weekSales and then clears it.
    state.monthSales += state.weekSales;
    ReportRanOut();
  }

  const bool newHighScore = RankSeason(door, out, table, state.money, today);
  if (newHighScore) SendLeagueStanding();
  // Reports week four, which no later pass of the loop would show.
  ShowTotals();
  GameOverMessage(door, out, table, newHighScore);
}

void Game::ShowTotals() {
  state.customers = 0;
  out.textColor = kYellow;
  WriteAt(*this, kReportTopPlace, "Total sales for last week: ");
  out.textColor = kLightGreen;
  out.GameWrite(std::to_string(state.weekSales) + Spaces(6));
  out.textColor = kYellow;
  WriteAt(*this, kReportBottomPlace, "Total sales for this month: ");
  out.textColor = kLightGreen;
  out.GameWrite(std::to_string(state.monthSales) + Spaces(6));
  state.weekSales = 0;
}

void Game::ReportRanOut() {
  if (state.glassesPossible > 0) return;
  out.textColor = kLightRed;
  WriteAt(*this, kMessagePlace, "You ran out of supplies on " + state.ranOutDay + "!" + Spaces(18));
}

}  // namespace fizz
