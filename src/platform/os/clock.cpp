/*
 * Reads the machine's clocks, and keeps a simulated one that moves by arithmetic alone. Wall time
 * comes from CLOCK_REALTIME and deadlines from CLOCK_MONOTONIC, which setting the date does not
 * move. The simulated clock holds one count of milliseconds: ToMs turns a reading into it and
 * FromMs turns it back, so a delay across midnight or a month's end needs no special case.
 */
#include "platform/os/clock.h"

#include <chrono>
#include <cerrno>
#include <ctime>

#include "platform/os/signal_flags.h"

namespace fizz {

namespace {

constexpr std::int64_t kMsPerDay = 24LL * 60 * 60 * 1000;

// Floor division, so readings before 1970 still split into a day and a time.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// 1970-01-02 00:00:01.50 is 1 day and 1500 ms, so 86,401,500.
std::int64_t ToMs(const ClockReading& r) {
  using namespace std::chrono;
  const year_month_day date{year{r.year}, month{static_cast<unsigned>(r.month)}, day{static_cast<unsigned>(r.day)}};
  const std::int64_t days = sys_days{date}.time_since_epoch().count();
  const std::int64_t ms_of_day = ((r.hour * 60LL + r.minute) * 60 + r.second) * 1000 + r.hundredths * 10LL;
  return days * kMsPerDay + ms_of_day;
}

ClockReading FromMs(std::int64_t ms) {
  using namespace std::chrono;
  // For -1 ms this gives day -1 and a rest of 86,399,999, which reads as 1969-12-31 23:59:59.99;
  // plain division would give day 0 and a negative time.
  const std::int64_t days = FloorDiv(ms, kMsPerDay);
  std::int64_t rest = ms - days * kMsPerDay;
  const year_month_day date{sys_days{std::chrono::days{days}}};
  ClockReading r;
  r.year = static_cast<int>(date.year());
  r.month = static_cast<int>(static_cast<unsigned>(date.month()));
  r.day = static_cast<int>(static_cast<unsigned>(date.day()));
  r.hour = static_cast<int>(rest / 3'600'000);
  rest %= 3'600'000;
  r.minute = static_cast<int>(rest / 60'000);
  rest %= 60'000;
  r.second = static_cast<int>(rest / 1000);
  r.hundredths = static_cast<int>(rest % 1000 / 10);
  return r;
}

}  // namespace

ClockReading SystemClock::Now() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  // The zone conversion runs only when the second has changed; within one second the stored fields
  // still hold.
  if (now.tv_sec != second_) {
    std::tm local{};
    localtime_r(&now.tv_sec, &local);
    second_ = now.tv_sec;
    local_.year = local.tm_year + 1900;
    local_.month = local.tm_mon + 1;
    local_.day = local.tm_mday;
    local_.hour = local.tm_hour;
    local_.minute = local.tm_min;
    // A leap second shows as the last second of its minute, as DOS never saw 60.
    local_.second = local.tm_sec > 59 ? 59 : local.tm_sec;
  }
  // Hundredths go into a copy, as they change while the stored second does not.
  ClockReading r = local_;
  r.hundredths = static_cast<int>(now.tv_nsec / 10'000'000);
  return r;
}

// A signal cuts the pause short only when it is one that ends the visit; any
// other interruption sleeps on for the time that is left.
void SystemClock::Delay(int delay_ms) {
  if (delay_ms <= 0) return;
  timespec left{delay_ms / 1000, static_cast<long>(delay_ms % 1000) * 1'000'000};
  // nanosleep writes the unslept time back into left, so each new round waits only for the
  // remainder.
  while (nanosleep(&left, &left) != 0) {
    if (errno != EINTR || EndSignalArrived()) return;
  }
}

std::int64_t MonotonicNowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

std::int64_t SystemClock::MonotonicMs() { return MonotonicNowMs(); }

std::int64_t SystemClock::UtcMs() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

ManualClock::ManualClock(ClockReading start) : ms_since_epoch_(ToMs(start)) {}

ClockReading ManualClock::Now() { return FromMs(ms_since_epoch_); }

void ManualClock::Delay(int delay_ms) {
  if (delay_ms <= 0) return;
  // Counted apart from Advance, so time moved by Advance alone is not in the sum.
  delayed_ms_ += delay_ms;
  Advance(delay_ms);
}

void ManualClock::Advance(std::int64_t ms) { ms_since_epoch_ += ms; }

void ManualClock::Set(ClockReading reading) { ms_since_epoch_ = ToMs(reading); }

int MsToNextMinute(const ClockReading& now) {
  constexpr int kMinute_ms = 60'000;
  // A reading at 59.99 seconds gives 60000 - 59990 = 10; one exactly on the minute gives the full
  // 60000.
  return kMinute_ms - (now.second * 1000 + now.hundredths * 10);
}

}  // namespace fizz
