#include <cstdint>
#include <string>
#include <string_view>

#include "common/today.h"
#include "door/door.h"
#include "door/error_log.h"
#include "platform/os/files.h"
#include "scores/high_scores.h"

namespace fizz {

namespace {

// Every save renames a new file over "!FIZZ10.DAT", so the lock cannot live on
// the table file itself; it lives on a small file of its own beside it.
constexpr std::string_view kTableLock = "!FIZZ10.LCK";

// A lock not taken because an end signal stopped the wait for it ends the
// visit here, before the steps could run unlocked. A lock file that cannot be
// opened (a link or a FIFO in its place, another user's file the node may not
// open, a read-only directory) leaves the step unlocked, so the caller's
// score is still saved, and the record says which file keeps the nodes from
// being kept apart.
void AnswerAMissingLock(Door& door, const files::ExclusiveLock& lock) {
  if (lock.Held()) return;
  if (lock.OpenError() != 0) {
    LogNotice(door, "High-score table not locked",
              std::string(kTableLock) + " could not be opened (" +
                  ErrorText(static_cast<std::int16_t>(lock.OpenError())) +
                  "): the table is updated without the lock, and nodes saving at once may lose a score. "
                  "Make it a regular file every node's user can open.");
  }
  door.CheckTimers();
}

// For a step that may replace the file, after loading it: what cannot be
// read whole is kept aside first, and what could be read is saved in its
// place as this month's, so the same damage is kept aside once. True when it
// saved.
bool KeepAsideWhatCannotBeRead(Door& door, GameOutput& out, HighScoreTable& table, const Today& today) {
  if (ReadWhole(table)) return false;
  KeepTableAside(door, table);
  if (!MonthKnown(table)) table.tableMonth = today.month;
  table.unreadableLines.clear();
  SaveHighScores(out, table);
  return true;
}

}  // namespace

bool LoadAndCheckMonth(Door& door, GameOutput& out, HighScoreTable& table, const Today& today) {
  files::ExclusiveLock lock(kTableLock);
  AnswerAMissingLock(door, lock);
  table = LoadHighScores(out);
  const bool kept_aside = KeepAsideWhatCannotBeRead(door, out, table, today);
  return CheckTableMonth(out, table, today) || kept_aside;
}

// Loading, ranking and saving under one lock: no other node can save between
// this node's read and its write, so no node's score is lost.
bool RankSeason(Door& door, GameOutput& out, HighScoreTable& table, Cents money, const Today& today) {
  files::ExclusiveLock lock(kTableLock);
  AnswerAMissingLock(door, lock);
  table = LoadHighScores(out);
  KeepAsideWhatCannotBeRead(door, out, table, today);
  const bool newHighScore = RankScore(door, table, money, today);
  if (newHighScore) SaveHighScores(out, table);
  return newHighScore;
}

// The quit path reads the table again and publishes it as the file has it,
// not this node's copy from the title, which another node may have saved
// over since; and it writes the bulletins before letting go of the lock, so
// a node that saves meanwhile cannot be overtaken by an older page.
void PublishBulletins(Door& door, GameOutput& out, HighScoreTable& table, const BulletinSettings& bulletins) {
  files::ExclusiveLock lock(kTableLock);
  AnswerAMissingLock(door, lock);
  table = LoadHighScores(out);
  WriteBulletins(out, table, bulletins);
}

}  // namespace fizz
