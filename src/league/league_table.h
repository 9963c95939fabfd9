#pragma once

#include <string>
#include <vector>

#include "common/money.h"
#include "league/league_config.h"
#include "league/league_file.h"
#include "scores/high_score_table.h"
#include "scores/score_files.h"

namespace fizz {
class Door;
class GameOutput;
}  // namespace fizz

namespace fizz::league {

struct LeagueEntry {
  std::string name;
  Cents money = 0;
  std::string date;
  std::string board;  // the board's name as its standing gives it
};

// The month's ten best seasons across this board's own table and every
// member's latest standing of this month, best first; a tie keeps this
// board's season first, then the members' in the order of their addresses.
std::vector<LeagueEntry> RankLeague(const LeagueConfig& config, const LeagueFile& file, const HighScoreTable& own,
                                    LeagueMonth today);

// The league's table on a screen of its own, in the local table's style,
// then a key.
void ShowLeagueTable(Door& door, GameOutput& out, const LeagueConfig& config, const std::vector<LeagueEntry>& table);

// One league bulletin page, 18 lines ended by CR LF, as the local ones.
std::string LeagueBulletinText(const LeagueConfig& config, const std::vector<LeagueEntry>& table, BulletinStyle style);

}  // namespace fizz::league
