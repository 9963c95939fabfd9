#pragma once

#include <string>

namespace fizz {

class Game;

// The month's table in "!FIZZ10.DAT", shared by every node.
void LoadHighScores(Game& game);
void SaveHighScores(Game& game);
void CheckTableMonth(Game& game);

// Ranking and the end of a season.
void RankScore(Game& game);
void GameOverMessage(Game& game);

void ShowHighScores(Game& game);
void WriteBulletins(Game& game);

// Money as the table and the bulletins show it: two decimals, no padding.
std::string MoneyText(double money);

// The steps that touch the file, each under the table's exclusive lock so no
// node's score is lost to another node's stale table:
void LoadAndCheckMonth(Game& game);    // start-up: load, then the monthly reset
void RankSeason(Game& game);           // end of a season: load, rank, save if it entered
void RefreshForBulletins(Game& game);  // quit: re-read the table instead of writing a stale one back

}  // namespace fizz
