#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "scores/high_score_table.h"

namespace fizz {

class Door;
class GameOutput;
struct BulletinSettings;
struct Today;

// The month's table, shared by every node.
constexpr std::string_view kHighScoreFile = "!FIZZ10.DAT";

// The month's table in "!FIZZ10.DAT", shared by every node. A table that
// cannot be read ends the visit and leaves the one given as it was.
HighScoreTable LoadHighScores(GameOutput& out);
void SaveHighScores(GameOutput& out, const HighScoreTable& table);
// A table from another month is emptied, saved and takes this month; one
// whose month cannot be read is saved as this month's, its scores kept.
// True when it saved.
bool CheckTableMonth(GameOutput& out, HighScoreTable& table, const Today& today);
// Whether that check saves the table: it is not this month's.
bool SavedAtStart(const HighScoreTable& table, const Today& today);

// The file's last line names the table's month: blanks around the number
// are allowed, anything else leaves the month unknown.
bool MonthKnown(const HighScoreTable& table);
// The table's month, 1 to 12, when it is known.
std::optional<int> TableMonthNumber(const HighScoreTable& table);
// A file that holds scores but no month line (one cut short, or a month line
// that is blank or junk), or a money line that is not a number, was not read
// whole; an empty file, a new table, was.
bool ReadWhole(const HighScoreTable& table);
// The name a table kept aside now takes: the first free one, else the oldest
// copy's.
std::string_view KeptAsideName();
// Copies "!FIZZ10.DAT" beside it as "!FIZZ10.BAD", or the next free name of
// "!FIZZ10.BA1" .. "!FIZZ10.BA9" (all taken: the oldest copy's), so the sysop
// can put it back, and logs both names and what was wrong. A copy that cannot
// be made ends the visit with a run-time error before anything replaces the
// file.
void KeepTableAside(Door& door, const HighScoreTable& table);

// The ranking rule: the result goes in once, at its rank, and a result equal
// to scores already in the table goes above them, so the newer one wins the
// tie. True when the result entered the table.
bool InsertScore(HighScoreTable& table, const HighScoreEntry& result);
// The caller's season result, money in hand, ranked as today's; true when it
// made a new high score.
bool RankScore(const Door& door, HighScoreTable& table, Cents money, const Today& today);
void GameOverMessage(Door& door, GameOutput& out, const HighScoreTable& table, bool newHighScore);

void ShowHighScores(Door& door, GameOutput& out, const HighScoreTable& table);
// A cell of a table's screen: the text written from the row and column on.
void WriteAt(Door& door, GameOutput& out, int row, int column, const std::string& text);
// The foot of a table's screen, after its last row: the rule, the any-key
// prompt and the key.
void CloseTableScreen(Door& door, GameOutput& out);
void WriteBulletins(GameOutput& out, const HighScoreTable& table, const BulletinSettings& bulletins);

// The steps that touch the file, each under the table's exclusive lock so no
// node's score is lost to another node's stale table:
// start-up: load, then the monthly reset; true when the reset saved
bool LoadAndCheckMonth(Door& door, GameOutput& out, HighScoreTable& table, const Today& today);
// end of a season: load, rank, save if it entered; true when it did
bool RankSeason(Door& door, GameOutput& out, HighScoreTable& table, Cents money, const Today& today);
// quit: re-read the table instead of writing a stale one back, and write the
// bulletins from it while the lock is held
void PublishBulletins(Door& door, GameOutput& out, HighScoreTable& table, const BulletinSettings& bulletins);

}  // namespace fizz
