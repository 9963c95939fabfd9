#include <cstdint>
#include <string>

#include "common/game_output.h"
#include "common/today.h"
#include "door/door.h"
#include "door/pc_colours.h"
#include "scores/high_scores.h"

namespace fizz {

namespace {

constexpr int kAnswerLength = 10;

// Moves entries k..9 down one place (entry 10 falls off) and puts the
// result at k.
void InsertAt(HighScoreTable& table, int k, const HighScoreEntry& result) {
  auto& entries = table.entries;
  for (int j = kTableEntries - 1; j >= k; --j) entries[j + 1] = entries[j];
  entries[k] = result;
}

}  // namespace

bool InsertScore(HighScoreTable& table, const HighScoreEntry& result) {
  const auto& entries = table.entries;
  bool entered = false;
  for (int k = kTableEntries; k >= 2; --k) {
    if (entries[k].money <= result.money && result.money < entries[k - 1].money) {
      InsertAt(table, k, result);
      entered = true;
    }
  }
  if (result.money >= entries[1].money) {
    InsertAt(table, 1, result);
    entered = true;
  }
  return entered;
}

bool RankScore(const Door& door, HighScoreTable& table, double money, const Today& today) {
  return InsertScore(table, HighScoreEntry{door.state.UserName, money, today.date});
}

void GameOverMessage(Door& door, GameOutput& out, const HighScoreTable& table, bool newHighScore) {
  out.textColor = kLightRed;
  out.GameWriteLn(" ");
  door.DoorGotoXY(19, 1);
  out.GameWriteLn(newHighScore ? "Congratulations, you've made a new high score!            "
                                    : "Game Over.  Sorry..  You did not make a new high score.   ");
  out.textColor = kWhite;
  door.DoorGotoXY(20, 1);
  out.GameWriteLn(" ");
  door.DoorGotoXY(21, 1);
  out.GameWrite("Would you like to see the High Scores Table ? ");
  const std::string answer = door.DoorInput("", 0, kAnswerLength);
  if (answer == "Y" || answer == "y") ShowHighScores(door, out, table);
}

}  // namespace fizz
