#include <algorithm>
#include <cstdint>
#include <functional>
#include <ranges>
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

// On a table in order, best first, the result goes in once, above the first
// score it is not below, and the lowest score leaves. A hand-edited table may
// be out of order: it is put in order first, so the result still goes in once
// and no better score leaves in its place.
bool InsertScore(HighScoreTable& table, const HighScoreEntry& result) {
  const auto places = std::ranges::subrange(table.entries.begin() + 1, table.entries.end());
  const auto money_of = [](const HighScoreEntry& entry) { return entry.money; };
  if (result.money < std::ranges::min_element(places, {}, money_of)->money) return false;
  std::ranges::stable_sort(places, std::ranges::greater{}, money_of);
  for (int k = 1; k <= kTableEntries; ++k) {
    if (table.entries[k].money <= result.money) {
      InsertAt(table, k, result);
      return true;
    }
  }
  return false;
}

bool RankScore(const Door& door, HighScoreTable& table, Cents money, const Today& today) {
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
