/*
 * Draws the weather that sets how many customers a day starts from. DrawForecast picks the week's
 * forecast and leaves its first daily row in state.forecast, which DrawDayWeather needs to pick
 * the day's row, temperature and base customers. DrawCustomers later adjusts that base by the
 * price and calls WriteWeatherLines to show the day from the same state.
 */
#include <array>
#include <string>
#include <string_view>

#include "door/door.h"
#include "game/game.h"
#include "game/season_screen.h"
#include "platform/os/random.h"

namespace fizz {

namespace {

struct Forecast {
  std::string_view text;  // shown as stored, alignment and trailing spaces included
  int offset;             // the first daily weather row the week can have
};

constexpr std::array<Forecast, 4> kForecasts = {{
    {"Sunny and clear skies   - 100's  ", 0},
    {"Mostly clear and sunny  - 90's  ", 2},
    {"Mostly cloudy, no sun   - 70's  ", 3},
    {"Cloud covered and rainy - 60's  ", 4},
}};

struct DailyWeather {
  std::string_view name;
  int base_degrees;
  int range_degrees;  // the temperature is base + Random(range)
};

constexpr std::array<DailyWeather, 9> kDailyWeather = {{
    {"Clear & Sunny", 90, 30},
    {"Clear & Sunny", 90, 25},
    {"Pleasant Sunny", 80, 25},
    {"Average & Clear", 75, 22},
    {"Pretty Clear", 75, 22},
    {"Partly Cloudy", 70, 22},
    {"Very Cloudy", 70, 15},
    {"Cloudy & Raining", 65, 10},
    {"Thunderstorms!", 60, 5},
}};

// A forecast allows four daily rows from its offset.
constexpr int kRowsPerForecast = 4;

// Divisors 2 to 8 turn the temperature into the day's base customers.
constexpr int kDivisorSpread = 7;
constexpr int kLowestDivisor = 2;

constexpr std::array<std::string_view, 7> kDayNames = {
    "Monday", "Tuesday", "Wednsday", "Thursday", "Friday", "Saturday", "Sunday",
};

}  // namespace

// Day 0 or 8 makes at() throw std::out_of_range, as day - 1 turns into an index past the table.
std::string_view DayName(int day) { return kDayNames.at(static_cast<std::size_t>(day - 1)); }

void Game::DrawForecast() {
  ReseedFromTimeOfDay(door);
  out.textColor = kLightGreen;
  const int row = door.platform.random.Next(static_cast<int>(kForecasts.size()));
  const Forecast& forecast = kForecasts[static_cast<std::size_t>(row)];
  state.forecast = forecast.offset;
  WriteAt(*this, kForecastPlace, forecast.text);
  WriteAt(*this, kWeekPlace, std::to_string(state.week));
}

void Game::DrawDayWeather() {
  Random& random = door.platform.random;
  // A day on which the stand cannot open skips DrawCustomers, so yesterday's customers must not
  // remain.
  state.customers = 0;
  ReseedFromTimeOfDay(door);
  // With the second forecast, offset 2, this gives rows 2 to 5, from Pleasant Sunny to Partly
  // Cloudy.
  state.weatherIndex = random.Next(kRowsPerForecast) + state.forecast;
  state.dayName = DayName(state.day);
  const DailyWeather& weather = kDailyWeather[static_cast<std::size_t>(state.weatherIndex)];
  state.weatherName = weather.name;
  state.temperature = weather.base_degrees + random.Next(weather.range_degrees);
  // Whole-number division drops the fraction: 92 degrees gives 46 customers with divisor 2 and 11
  // with divisor 8. Adding the lowest divisor also rules out dividing by zero.
  state.baseCustomers = state.temperature / (random.Next(kDivisorSpread) + kLowestDivisor);
}

void WriteWeatherLines(Game& game) {
  const GameState& state = game.state;
  game.out.textColor = kYellow;
  // ShowTotals writes on these same rows, so the trailing spaces clear what is left of longer
  // text.
  WriteAt(game, kReportTopPlace, "On " + state.dayName + ", the weather is .." + Spaces(12));
  game.out.textColor = kLightGreen;
  WriteAt(game, kReportBottomPlace,
          state.weatherName + " and the temp. is " + std::to_string(state.temperature) + Spaces(9));
}

}  // namespace fizz
