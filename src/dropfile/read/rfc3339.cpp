/*
 * Converts an RFC 3339 timestamp to milliseconds since 1970-01-01 UTC, or to nothing when any part
 * is malformed. Rfc3339UtcMs walks the text once from left to right; Digits, Expect and its own
 * fraction loop move the shared position at, and ZoneOffset must finish exactly at the end of the
 * text. The ranges are checked before DaysFromEpoch does the calendar arithmetic, which checks
 * nothing itself.
 */
#include "dropfile/read/rfc3339.h"

#include <cstddef>

namespace fizz {

namespace {

constexpr std::int64_t kMsPerMinute = 60'000;
constexpr std::int64_t kMsPerDay = 24 * 60 * kMsPerMinute;

// Reads exactly `digits` decimal digits at `at`, moving past them.
std::optional<int> Digits(std::string_view text, std::size_t& at, std::size_t digits) {
  // The position never passes the end of the text, so this unsigned subtraction cannot wrap.
  if (text.size() - at < digits) return std::nullopt;
  int value = 0;
  for (std::size_t i = 0; i < digits; ++i, ++at) {
    const char c = text[at];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Moves on only when the character matches, so a caller can try a second one at the same place, as
// for "T" and "t".
bool Expect(std::string_view text, std::size_t& at, char wanted) {
  if (at >= text.size() || text[at] != wanted) return false;
  ++at;
  return true;
}

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must already be within 1..12, as it indexes the table.
int DaysInMonth(int year, int month) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// Days from 1970-01-01 to the date (the civil calendar, proleptic Gregorian).
std::int64_t DaysFromEpoch(int year, int month, int day) {
  // Years are counted from March, which puts the leap day last; January and February belong to the
  // year before.
  const int y = month <= 2 ? year - 1 : year;
  // Division truncates toward zero, so a negative year is shifted to round down: January of year 0
  // has y = -1 and era -1.
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int year_of_era = y - era * 400;
  const int day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const int day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  // An era of 400 years has 146097 days. For 1970-01-01, y is 1969, era 4, year_of_era 369,
  // day_of_year 306 and day_of_era 135080; 584388 + 135080 - 719468 is 0.
  return static_cast<std::int64_t>(era) * 146097 + day_of_era - 719468;
}

struct Offset {
  std::int64_t ms = 0;
};

// "Z" (or "z"), or "+HH:MM" / "-HH:MM", ending the text.
std::optional<Offset> ZoneOffset(std::string_view text, std::size_t at) {
  if (at >= text.size()) return std::nullopt;
  const char sign = text[at++];
  if (sign == 'Z' || sign == 'z') return at == text.size() ? std::optional<Offset>(Offset{}) : std::nullopt;
  if (sign != '+' && sign != '-') return std::nullopt;
  const std::optional<int> hours = Digits(text, at, 2);
  if (!hours || !Expect(text, at, ':')) return std::nullopt;
  const std::optional<int> minutes = Digits(text, at, 2);
  if (!minutes || at != text.size() || *hours > 23 || *minutes > 59) return std::nullopt;
  const std::int64_t ms = (*hours * 60LL + *minutes) * kMsPerMinute;
  return Offset{sign == '-' ? -ms : ms};
}

}  // namespace

std::optional<std::int64_t> Rfc3339UtcMs(std::string_view text) {
  std::size_t at = 0;
  const std::optional<int> year = Digits(text, at, 4);
  if (!year || !Expect(text, at, '-')) return std::nullopt;
  const std::optional<int> month = Digits(text, at, 2);
  if (!month || !Expect(text, at, '-')) return std::nullopt;
  const std::optional<int> day = Digits(text, at, 2);
  if (!day || (!Expect(text, at, 'T') && !Expect(text, at, 't'))) return std::nullopt;
  const std::optional<int> hour = Digits(text, at, 2);
  if (!hour || !Expect(text, at, ':')) return std::nullopt;
  const std::optional<int> minute = Digits(text, at, 2);
  if (!minute || !Expect(text, at, ':')) return std::nullopt;
  const std::optional<int> second = Digits(text, at, 2);
  if (!second) return std::nullopt;
  // The month is tested before DaysInMonth is called, and the short circuit keeps a bad month from
  // reaching its table.
  if (*month < 1 || *month > 12 || *day < 1 || *day > DaysInMonth(*year, *month)) return std::nullopt;
  // Second 60 is let through for leap seconds; 23:59:60 comes out equal to 00:00:00 of the next
  // day.
  if (*hour > 23 || *minute > 59 || *second > 60) return std::nullopt;

  int ms = 0;
  if (Expect(text, at, '.')) {
    const std::size_t first = at;
    // The scale falls to 0 after three digits, so further ones are consumed but add nothing:
    // ".1239" gives 123 ms.
    for (int scale = 100; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at, scale /= 10) {
      ms += (text[at] - '0') * scale;
    }
    // A point must have at least one digit after it.
    if (at == first) return std::nullopt;
  }
  const std::optional<Offset> offset = ZoneOffset(text, at);
  if (!offset) return std::nullopt;

  const std::int64_t local_ms = DaysFromEpoch(*year, *month, *day) * kMsPerDay +
                                ((*hour * 60LL + *minute) * 60 + *second) * 1000 + ms;
  // The offset says how far local time is ahead of UTC, so it is subtracted: 12:00 at +02:00 is
  // 10:00 UTC.
  return local_ms - offset->ms;
}

}  // namespace fizz
