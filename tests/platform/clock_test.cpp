/*
 * Checks the clocks and the random numbers the program draws on. ManualClock starts from a given
 * reading and is moved by hand, so calendar carries have exact expected values, while SystemClock
 * can only be compared with the C library and with a steady clock. Readings pass through Fields
 * before they are compared. SeededRandom is checked by running two generators from one seed side
 * by side.
 */
#include "platform/os/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <string>
#include <tuple>

#include "platform/os/random.h"

namespace fizz {
namespace {

// Turns a reading into a tuple, which brings its own equality and which the test framework can
// print field by field when a comparison fails.
std::tuple<int, int, int, int, int, int, int> Fields(const ClockReading& r) {
  return {r.year, r.month, r.day, r.hour, r.minute, r.second, r.hundredths};
}

struct RollOverCase {
  std::string name;
  ClockReading start;
  // Milliseconds, while a reading counts hundredths, so the smallest step in the table is 10. It
  // is 64 bits wide because the 366 days of ManyDaysAtOnce come to 31,622,400,000 ms; the LL in
  // that row keeps the product from overflowing an int.
  std::int64_t advance_ms;
  ClockReading expected;
};

class ManualClockRollOver : public ::testing::TestWithParam<RollOverCase> {};

TEST_P(ManualClockRollOver, AdvanceCarriesIntoTheNextDayMonthAndYear) {
  const RollOverCase& c = GetParam();
  ManualClock clock(c.start);
  clock.Advance(c.advance_ms);
  EXPECT_EQ(Fields(clock.Now()), Fields(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Calendar, ManualClockRollOver,
    ::testing::Values(
        RollOverCase{"WithinTheSecond", {1992, 2, 26, 9, 5, 3, 10}, 250, {1992, 2, 26, 9, 5, 3, 35}},
        RollOverCase{"Midnight", {1992, 2, 26, 23, 59, 59, 99}, 10, {1992, 2, 27, 0, 0, 0, 0}},
        RollOverCase{"EndOfJanuary", {1992, 1, 31, 23, 59, 0, 0}, 60'000, {1992, 2, 1, 0, 0, 0, 0}},
        RollOverCase{"IntoALeapDay", {1992, 2, 28, 23, 0, 0, 0}, 3'600'000, {1992, 2, 29, 0, 0, 0, 0}},
        RollOverCase{"PastFebruaryOfACommonYear", {1993, 2, 28, 12, 0, 0, 0}, 86'400'000, {1993, 3, 1, 12, 0, 0, 0}},
        RollOverCase{"NewYear", {1992, 12, 31, 23, 59, 59, 50}, 500, {1993, 1, 1, 0, 0, 0, 0}},
        RollOverCase{"ManyDaysAtOnce", {1992, 1, 1, 0, 0, 0, 0}, 366LL * 86'400'000, {1993, 1, 1, 0, 0, 0, 0}},
        RollOverCase{"BackOverMidnight", {1992, 3, 1, 0, 0, 0, 0}, -10, {1992, 2, 29, 23, 59, 59, 99}}),
    [](const auto& info) { return info.param.name; });

TEST(ManualClock, DelayMovesTheClockAndIsSummed) {
  ManualClock clock({1992, 5, 1, 10, 0, 0, 0});
  clock.Delay(200);
  clock.Delay(700);
  clock.Delay(-5);  // a negative pause is no pause
  // The positive pauses sum to 200 + 700 = 900 ms, and the clock moves by the same 90 hundredths.
  EXPECT_EQ(clock.DelayedMs(), 900);
  EXPECT_EQ(Fields(clock.Now()), Fields({1992, 5, 1, 10, 0, 0, 90}));
}

TEST(ManualClock, SetReplacesTheReadingWithoutCountingADelay) {
  ManualClock clock;
  clock.Set({2024, 7, 15, 18, 30, 45, 67});
  EXPECT_EQ(Fields(clock.Now()), Fields({2024, 7, 15, 18, 30, 45, 67}));
  EXPECT_EQ(clock.DelayedMs(), 0);
}

struct MinuteCase {
  int second;
  int hundredths;
  int expected_ms;
};

class MsToNextMinuteTable : public ::testing::TestWithParam<MinuteCase> {};

TEST_P(MsToNextMinuteTable, CountsToTheStartOfTheNextMinute) {
  const MinuteCase& c = GetParam();
  ClockReading now;
  now.minute = 17;
  now.second = c.second;
  now.hundredths = c.hundredths;
  // At second 59.99 the rest is 60000 - 59 * 1000 - 99 * 10 = 10. Exactly on the minute the answer
  // is a full 60000, not 0.
  EXPECT_EQ(MsToNextMinute(now), c.expected_ms) << c.second << "." << c.hundredths;
}

INSTANTIATE_TEST_SUITE_P(Minutes, MsToNextMinuteTable,
                         ::testing::Values(MinuteCase{0, 0, 60000}, MinuteCase{0, 1, 59990},
                                           MinuteCase{30, 0, 30000}, MinuteCase{59, 99, 10}));

TEST(SystemClock, ReadsTheLocalTimeOfDay) {
  SystemClock clock;
  // Compare with the C library's local time when no second boundary falls
  // between the readings.
  for (int attempt = 0; attempt < 10; ++attempt) {
    const std::time_t before = std::time(nullptr);
    const ClockReading now = clock.Now();
    if (std::time(nullptr) != before) continue;
    std::tm local{};
    localtime_r(&before, &local);
    // tm_year counts from 1900 and tm_mon from 0. The C time has no hundredths, so the reading's
    // own stand on both sides and their range is checked separately.
    EXPECT_EQ(Fields(now), Fields({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                   local.tm_min, local.tm_sec, now.hundredths}));
    EXPECT_GE(now.hundredths, 0);
    EXPECT_LE(now.hundredths, 99);
    return;
  }
  FAIL() << "the second changed under every reading";
}

TEST(SystemClock, DelayPausesForTheTimeAsked) {
  SystemClock clock;
  const auto start = std::chrono::steady_clock::now();
  clock.Delay(60);
  // Only a lower bound is checked, since a loaded machine may wake the thread late.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(60));
}

TEST(SeededRandom, StaysInRangeAndRepeatsForTheSameSeed) {
  SeededRandom first;
  SeededRandom second;
  first.Seed(1234);
  second.Seed(1234);
  bool saw_low = false;
  bool saw_high = false;
  for (int i = 0; i < 500; ++i) {
    const int value = first.Next(4);
    ASSERT_GE(value, 0);
    ASSERT_LT(value, 4);
    saw_low |= value == 0;
    saw_high |= value == 3;
    EXPECT_EQ(value, second.Next(4));
  }
  EXPECT_TRUE(saw_low && saw_high);
  // A limit of zero or less leaves no range to draw from and gives 0.
  EXPECT_EQ(first.Next(0), 0);
  EXPECT_EQ(first.Next(-3), 0);
}

TEST(SeededRandom, TimeOfDaySeedsDifferForEveryHundredth) {
  EXPECT_EQ(SeedFromTimeOfDay(0, 0, 0, 0), 0u);
  // The seed is the count of hundredths since midnight: 23 * 360,000 + 59 * 6,000 + 59 * 100 + 99
  // = 8,639,999.
  EXPECT_EQ(SeedFromTimeOfDay(23, 59, 59, 99), 8'639'999u);
  EXPECT_NE(SeedFromTimeOfDay(1, 2, 3, 4), SeedFromTimeOfDay(1, 2, 3, 5));
  EXPECT_EQ(SeedFromTimeOfDay(1, 0, 0, 0), 360'000u);
}

}  // namespace
}  // namespace fizz
