#include <cstdint>
#include <string>

#include "door/door.h"
#include "game/game.h"
#include "game/pc_colours.h"
#include "scores/high_scores.h"

namespace fizz {

namespace {

constexpr int kAnswerLength = 10;

// Moves entries k..9 down one place (entry 10 falls off) and puts the
// season's result at k.
void InsertAt(Game& game, int k, double candidate) {
  auto& entries = game.table.entries;
  for (int j = kTableEntries - 1; j >= k; --j) entries[j + 1] = entries[j];
  entries[k] = HighScoreEntry{game.door.state.UserName, candidate, game.today.date};
  game.newHighScore = true;
}

}  // namespace

// Each place is tested on the table as the earlier tests left it; a result
// equal to scores already in the table goes above them, so the newer one wins
// the tie.
void RankScore(Game& game) {
  const double candidate = Dollars(game.state.money);
  const auto& entries = game.table.entries;
  game.newHighScore = false;
  for (int k = kTableEntries; k >= 2; --k) {
    if (entries[k].money <= candidate && candidate < entries[k - 1].money)
      InsertAt(game, k, candidate);
  }
  if (candidate >= entries[1].money) InsertAt(game, 1, candidate);
}

void GameOverMessage(Game& game) {
  GameOutput& out = game.out;
  out.textColor = kLightRed;
  out.GameWriteLn(" ");
  game.door.DoorGotoXY(19, 1);
  out.GameWriteLn(game.newHighScore ? "Congratulations, you've made a new high score!            "
                                    : "Game Over.  Sorry..  You did not make a new high score.   ");
  out.textColor = kWhite;
  game.door.DoorGotoXY(20, 1);
  out.GameWriteLn(" ");
  game.door.DoorGotoXY(21, 1);
  out.GameWrite("Would you like to see the High Scores Table ? ");
  const std::string answer = game.door.DoorInput("", 0, kAnswerLength);
  if (answer == "Y" || answer == "y") ShowHighScores(game);
}

}  // namespace fizz
