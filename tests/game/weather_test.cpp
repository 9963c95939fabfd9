/*
 * Checks the weekly forecast, the weather drawn for a day and the two lines that report it, with
 * scripted random draws in place of chance. The forecast leaves an offset in the state, and the
 * day's draw starts from that offset, so the day tests set it directly. The fake random source
 * also records the range of each draw, which pins the number and order of the draws as well as
 * their results.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "game/season_fixture.h"
#include "game/season_screen.h"

namespace fizz::testing {
namespace {

struct ForecastCase {
  int draw;
  std::string text;
  int offset;

  friend void PrintTo(const ForecastCase& c, std::ostream* os) {
    *os << "draw " << c.draw << ", offset " << c.offset;
  }
};

class ForecastTest : public ::testing::TestWithParam<ForecastCase> {};

// Besides the text, the test pins the offset kept for the days of the week. The offsets run 0, 2,
// 3, 4, so the draw itself can't stand in for them.
TEST_P(ForecastTest, EveryRowCanBeDrawn) {
  const ForecastCase& c = GetParam();
  SeasonFixture f;
  f.state.week = 3;
  f.Draws({c.draw});

  f.game.DrawForecast();

  EXPECT_EQ(f.fake.random.seeds, 1);
  EXPECT_EQ(f.fake.random.asked, std::vector<int>{4});
  EXPECT_EQ(f.state.forecast, c.offset);
  EXPECT_EQ(f.At(4, 37, c.text.size() + 1), c.text + " ");
  EXPECT_EQ(f.At(2, 68, 2), "3 ");
}

INSTANTIATE_TEST_SUITE_P(Weather, ForecastTest,
                         ::testing::Values(ForecastCase{0, "Sunny and clear skies   - 100's  ", 0},
                                           ForecastCase{1, "Mostly clear and sunny  - 90's  ", 2},
                                           ForecastCase{2, "Mostly cloudy, no sun   - 70's  ", 3},
                                           ForecastCase{3, "Cloud covered and rainy - 60's  ", 4}));

struct DayCase {
  const char* name;
  int forecast;
  int day;
  std::vector<int> draws;  // row within the forecast, degrees above the base, divisor - 2
  std::vector<int> asked;
  int weather_index;
  std::string weather_name;
  std::string day_name;
  int temperature;
  int base_customers;

  friend void PrintTo(const DayCase& c, std::ostream* os) { *os << c.name; }
};

class DayWeatherTest : public ::testing::TestWithParam<DayCase> {};

TEST_P(DayWeatherTest, DrawsWithinTheForecastBand) {
  const DayCase& c = GetParam();
  SeasonFixture f;
  f.state.forecast = c.forecast;
  f.state.day = c.day;
  // A count left from an earlier day, to show that drawing the weather sets it back to 0.
  f.state.customers = 12;
  f.fake.random.values.assign(c.draws.begin(), c.draws.end());

  f.game.DrawDayWeather();

  EXPECT_EQ(f.fake.random.seeds, 1);
  // The second range depends on the row drawn first, 30 degrees for row 0 but 10 for row 7, so the
  // order of the draws matters.
  EXPECT_EQ(f.fake.random.asked, c.asked);
  EXPECT_EQ(f.state.weatherIndex, c.weather_index);
  EXPECT_EQ(f.state.weatherName, c.weather_name);
  EXPECT_EQ(f.state.dayName, c.day_name);
  EXPECT_EQ(f.state.temperature, c.temperature);
  EXPECT_EQ(f.state.baseCustomers, c.base_customers);
  EXPECT_EQ(f.state.customers, 0);
}

// The row is the forecast plus the first draw, and the last draw plus 2 divides the temperature,
// dropping the fraction. WettestRainyDay: 4 + 3 is row 7, whose base of 65 plus 9 gives 74, and 74
// / 8 gives 9 customers.
INSTANTIATE_TEST_SUITE_P(
    Weather, DayWeatherTest,
    ::testing::Values(
        DayCase{"HottestSunnyDay", 0, 1, {0, 29, 0}, {4, 30, 7}, 0, "Clear & Sunny", "Monday", 119,
                59},
        DayCase{"WarmestMostlyCloudyDay", 3, 3, {0, 21, 6}, {4, 22, 7}, 3, "Average & Clear",
                "Wednsday", 96, 12},
        DayCase{"CoolestMostlyClearDay", 2, 5, {3, 0, 3}, {4, 22, 7}, 5, "Partly Cloudy", "Friday",
                70, 14},
        DayCase{"WettestRainyDay", 4, 7, {3, 9, 6}, {4, 10, 7}, 7, "Cloudy & Raining", "Sunday", 74,
                9},
        DayCase{"PleasantDay", 0, 2, {2, 24, 1}, {4, 25, 7}, 2, "Pleasant Sunny", "Tuesday", 104,
                34}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WeatherTest, WeatherLinesNameTheDayAndTheTemperature) {
  SeasonFixture f;
  f.state.dayName = "Wednsday";
  f.state.weatherName = "Very Cloudy";
  f.state.temperature = 84;

  WriteWeatherLines(f.game);

  // Both reads run past the end of the text, so stray characters to its right would fail too.
  EXPECT_EQ(f.At(13, 37, 44), "On Wednsday, the weather is .." + std::string(12, ' ') + "  ");
  EXPECT_EQ(f.At(14, 37, 40), "Very Cloudy and the temp. is 84" + std::string(9, ' '));
}

}  // namespace
}  // namespace fizz::testing
