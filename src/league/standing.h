#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

#include "league/ftn_address.h"
#include "scores/high_score_table.h"

namespace fizz::league {

// A year and month, as a board's standing is of one.
struct LeagueMonth {
  int year = 0;
  int month = 0;  // 1..12
  friend bool operator==(const LeagueMonth&, const LeagueMonth&) = default;
  friend auto operator<=>(const LeagueMonth&, const LeagueMonth&) = default;
};
LeagueMonth MonthBefore(LeagueMonth month);
// The month a table's seasons are of, as seen in the month given: a table
// whose month is later in the year is last year's (December's, read in
// January); one whose month is unknown is taken for the month given.
LeagueMonth TableMonth(const HighScoreTable& table, LeagueMonth today);

// One board's standing as it sends it: its month's table, best first (empty
// entries left out), numbered by a sequence that only grows.
struct Standing {
  std::string leagueId;
  FtnAddress board;
  std::string boardName;
  LeagueMonth month;
  std::int64_t sequence = 0;
  std::vector<HighScoreEntry> entries;  // at most ten
};

// A table's entries that hold a season, printable and cut to the lengths a
// standing carries.
std::vector<HighScoreEntry> StandingEntries(const HighScoreTable& table);

constexpr std::size_t kPlayerNameLength = 35;
constexpr std::size_t kDateLength = 8;

// One entry as the league's files carry it: "Score", the money in cents,
// the date and the name.
std::string ScoreLine(const HighScoreEntry& entry);
// The entry of a Score line's fields, its texts cut; nothing when they are
// not one, with why.
std::optional<HighScoreEntry> ParseScore(const std::vector<std::string_view>& fields, std::string& why);

}  // namespace fizz::league
