#pragma once

#include <cstdint>

namespace fizz {

// The wall clock as DOS reports it: local date and time of day with hundredths.
struct ClockReading {
  int year = 1992;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int hundredths = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual ClockReading Now() = 0;
  // A plain pause: nothing else runs meanwhile.
  virtual void Delay(int delay_ms) = 0;
  // Milliseconds on a clock that only moves forward, for deadlines.
  virtual std::int64_t MonotonicMs() = 0;
  // The wall clock in milliseconds since 1970-01-01 00:00 UTC, for times a
  // BBS gives with their offset.
  virtual std::int64_t UtcMs() = 0;
};

class SystemClock final : public Clock {
 public:
  ClockReading Now() override;
  void Delay(int delay_ms) override;
  std::int64_t MonotonicMs() override;
  std::int64_t UtcMs() override;

 private:
  // The local date and time of the last second read: the door reads the
  // clock around every write, and the zone's rules are applied once a second.
  std::int64_t second_ = -1;
  ClockReading local_;
};

// The machine's monotonic clock in milliseconds: what SystemClock answers, and
// what the platform's own short waits count on.
std::int64_t MonotonicNowMs();

// Moves only when told to, or when the program delays or waits, so a whole
// season or a five-minute inactivity drop runs in milliseconds.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(ClockReading start = {});
  ClockReading Now() override;
  void Delay(int delay_ms) override;  // advances the clock
  std::int64_t MonotonicMs() override { return ms_since_epoch_; }
  // The local time is UTC unless told otherwise.
  std::int64_t UtcMs() override { return ms_since_epoch_ + utc_minus_local_ms_; }
  void SetUtcMs(std::int64_t utc_ms) { utc_minus_local_ms_ = utc_ms - ms_since_epoch_; }
  void Advance(std::int64_t ms);      // rolls over midnight, months and years
  void Set(ClockReading reading);
  std::int64_t DelayedMs() const { return delayed_ms_; }  // sum of all Delay calls

 private:
  std::int64_t ms_since_epoch_ = 0;  // local time, milliseconds since 1970-01-01 00:00
  std::int64_t utc_minus_local_ms_ = 0;
  std::int64_t delayed_ms_ = 0;
};

// Milliseconds from the reading to the start of the next minute (1..60000).
int MsToNextMinute(const ClockReading& now);

}  // namespace fizz
