#include <string_view>

#include "door/door.h"
#include "game/game.h"
#include "platform/files.h"
#include "scores/high_scores.h"

namespace fizz {

namespace {

// Every save renames a new file over "!FIZZ10.DAT", so the lock cannot live on
// the table file itself; it lives on a small file of its own beside it. When
// the lock file cannot be made (a read-only directory), the steps run
// unlocked and the table file's own opens say what is wrong.
constexpr std::string_view kTableLock = "!FIZZ10.LCK";

// A lock not taken because an end signal stopped the wait for it ends the
// visit here, before the steps could run unlocked.
void EndIfSignalled(Game& game, const files::ExclusiveLock& lock) {
  if (!lock.Held()) game.door.CheckTimers();
}

}  // namespace

void LoadAndCheckMonth(Game& game) {
  files::ExclusiveLock lock(kTableLock);
  EndIfSignalled(game, lock);
  LoadHighScores(game);
  CheckTableMonth(game);
}

// Loading, ranking and saving under one lock: no other node can save between
// this node's read and its write, so no node's score is lost.
void RankSeason(Game& game) {
  files::ExclusiveLock lock(kTableLock);
  EndIfSignalled(game, lock);
  LoadHighScores(game);
  RankScore(game);
  if (game.newHighScore) SaveHighScores(game);
}

// The quit path re-reads the table for the bulletins instead of writing this
// node's copy back, which may be older than the file.
void RefreshForBulletins(Game& game) {
  files::ExclusiveLock lock(kTableLock);
  EndIfSignalled(game, lock);
  LoadHighScores(game);
}

}  // namespace fizz
