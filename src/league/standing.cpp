/*
 * Works out which month a score table belongs to, and converts its entries to and from the form
 * the league carries. StandingEntries prepares entries on the way out and ParseScore checks them
 * on the way in, with the same lengths and the same test for printable characters. They differ on
 * a control character: the first drops it, the second refuses the line.
 */
#include "league/standing.h"

#include "league/text_fields.h"
#include "scores/high_scores.h"

namespace fizz::league {

LeagueMonth MonthBefore(LeagueMonth month) {
  // January 2024 gives December 2023.
  if (month.month <= 1) return {month.year - 1, 12};
  return {month.year, month.month - 1};
}

LeagueMonth TableMonth(const HighScoreTable& table, LeagueMonth today) {
  const int month = TableMonthNumber(table).value_or(today.month);
  // In January 2024 a table of month 12 gives December 2023, since 12 is above 1; in December a
  // table of month 1 counts as that same year's.
  return {month > today.month ? today.year - 1 : today.year, month};
}

namespace {

// What a packet may carry of a text: printable characters only, cut.
std::string Carried(std::string_view text, std::size_t length) {
  std::string kept;
  // Characters are dropped before the cut, so the length counts only those that are kept.
  for (const char c : text) {
    if (Printable(std::string_view(&c, 1))) kept += c;
  }
  return Cut(kept, length);
}

}  // namespace

std::vector<HighScoreEntry> StandingEntries(const HighScoreTable& table) {
  std::vector<HighScoreEntry> entries;
  // Entries are numbered from 1; element 0 is not read.
  for (int i = 1; i <= kTableEntries; ++i) {
    const HighScoreEntry& entry = table.entries[i];
    // All three must be blank: a named entry with no money is still a season.
    if (entry.name.empty() && entry.date.empty() && entry.money == 0) continue;
    entries.push_back({Carried(entry.name, kPlayerNameLength), entry.money, Carried(entry.date, kDateLength)});
  }
  return entries;
}

// The order of money, date and name is what ParseScore relies on for its indexes.
std::string ScoreLine(const HighScoreEntry& entry) {
  return FieldLine({"Score", std::to_string(entry.money), entry.date, entry.name});
}

std::optional<HighScoreEntry> ParseScore(const std::vector<std::string_view>& fields, std::string& why) {
  if (fields.size() != 4 || fields[0] != "Score") {
    why = "a Score line is not money, date and name";
    return std::nullopt;
  }
  // As the table file's money is bound: far beyond any season's, and every
  // figure made from it stays in range.
  constexpr std::int64_t kLargestCents = 1'000'000'000'000'000;
  const std::optional<std::int64_t> money = WholeNumber(fields[1]);
  if (!money) {
    why = "a score's money is not a number of cents";
    return std::nullopt;
  }
  // Money may be negative, so it is bound on both sides.
  if (*money > kLargestCents || *money < -kLargestCents) {
    why = "a score's money is beyond any season's";
    return std::nullopt;
  }
  if (!Printable(fields[2]) || !Printable(fields[3])) {
    why = "a control character in a name or date";
    return std::nullopt;
  }
  return HighScoreEntry{Cut(fields[3], kPlayerNameLength), *money, Cut(fields[2], kDateLength)};
}

}  // namespace fizz::league
