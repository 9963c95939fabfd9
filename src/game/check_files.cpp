// The files a visit meets after its first prompt, as --check reports them:
// looked for, the table loaded, and whether this user may write what the
// visit writes. Nothing is opened for writing.
#include <string>
#include <string_view>

#include "common/game_output.h"
#include "common/today.h"
#include "door/door.h"
#include "door/error_log.h"
#include "door/program_end.h"
#include "dropfile/config.h"
#include "game/check_steps.h"
#include "game/game.h"
#include "platform/os/clock.h"
#include "platform/os/files.h"
#include "scores/high_scores.h"

namespace fizz {

namespace {

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string ByThisUser() { return "by the user " + files::AccessUser() + " the door runs as"; }

constexpr std::string_view kMakeWritable =
    "make the game directory and the file writable for the door's user (chmod g+ws on the directory, "
    "chmod 664 on the file, with every node's user in its group)";

// A screen file that cannot be read is shown as an error line in its place;
// the visit goes on.
void CheckScreen(std::string_view name, std::string_view what, CheckWriter& report) {
  files::TextReader reader;
  const int error = reader.Open(name, files::LineEnds::CarriageReturn);
  if (error == 0) return;
  report.Warning("The " + std::string(what) + " " + std::string(name) + " cannot be read (DOS error " +
                 std::to_string(error) + "): the caller would see \"Error :" + std::to_string(error) +
                 " File Not Found...\" in its place; ./fizz install puts the screen files in the game directory.");
}

void CheckGameDataFile(CheckWriter& report) {
  files::TextReader reader;
  const int error = reader.Open(kGameDataFile, files::LineEnds::Any);
  if (error == 0) return;
  report.Problem("The game's file " + std::string(kGameDataFile) + " cannot be read (DOS error " +
                     std::to_string(error) + "): run the door in its game directory, where ./fizz install put it.",
                 error);
}

// The table as the visit loads it at the start; true when it loads.
bool LoadTable(GameOutput& out, HighScoreTable& table, CheckWriter& report) {
  const std::string name(kHighScoreFile);
  try {
    table = LoadHighScores(out);
    return true;
  } catch (const ExitRequest& end) {
    report.Problem("The high-score table " + name + " cannot be opened (missing, unreadable, a directory, a link " +
                       "or a FIFO): ./fizz install makes an empty one; the door never creates it itself.",
                   end.reason);
  } catch (const RunTimeError& error) {
    report.Problem("The high-score table " + name + " cannot be read: run-time error " +
                       std::to_string(error.number) + ", " + ErrorText(error.number) + ".",
                   error.number);
  }
  return false;
}

// What the start of the visit does with the table, and whether it may; true
// when it was found that the table cannot be replaced.
bool CheckTableAtStart(const HighScoreTable& table, const Today& today, CheckWriter& report) {
  const std::string name(kHighScoreFile);
  if (!ReadWhole(table)) {
    report.Warning(name + " cannot be read whole: it would be kept aside as " + std::string(KeptAsideName()) +
                   " and logged, and the visit would go on with the scores it could read.");
    if (!files::CanReplace(KeptAsideName())) {
      report.Problem(name + " would be kept aside as " + std::string(KeptAsideName()) + ", which cannot be written " +
                         ByThisUser() + ": " + std::string(kMakeWritable) + ".",
                     files::kAccessDenied);
    }
  }
  if (!SavedAtStart(table, today) || files::CanReplace(kHighScoreFile)) return false;
  report.Problem("The high-score table " + name + " is not this month's, so the visit saves it at the start, but " +
                     "it cannot be replaced " + ByThisUser() + ": " + std::string(kMakeWritable) + ".",
                 exit_reason::kNotAvailable);
  return true;
}

// A bulletin is written at quit, from wherever the configuration names it.
void CheckBulletin(bool on, const std::string& name, int config_line, const std::string& config,
                   CheckWriter& report) {
  if (!on || files::CanReplace(name)) return;
  const std::string where =
      "The bulletin " + Quoted(name) + " (line " + std::to_string(config_line) + " of " + config + ")";
  const std::string why = files::IsDirectory(name) ? "is a directory"
                                                   : "cannot be written " + ByThisUser() +
                                                         " (its directory must exist and be writable)";
  report.Problem(
      where + " " + why + ": the visit would end with 12 when the caller quits; name a writable file, or NONE.",
      exit_reason::kNotAvailable);
}

}  // namespace

void CheckGameFiles(Door& door, const DropFileSetup& setup, CheckWriter& report) {
  GameOutput out(door);
  CheckScreen(kTitleScreen, "title screen", report);
  CheckGameDataFile(report);
  HighScoreTable table;
  const ClockReading now = door.platform.clock.Now();
  const Today today{std::to_string(now.month), door.DateStr()};
  const bool said = LoadTable(out, table, report) && CheckTableAtStart(table, today, report);
  CheckScreen(kMenuScreen, "menu screen", report);
  CheckScreen(kGameScreen, "game screen", report);
  // A season whose score enters the table saves it; so does a new month.
  if (!said && !files::CanReplace(kHighScoreFile)) {
    report.Problem("The high-score table " + std::string(kHighScoreFile) + " cannot be replaced " + ByThisUser() +
                       ": a season whose score enters the table would end the visit with 12; " +
                       std::string(kMakeWritable) + ".",
                   exit_reason::kNotAvailable);
  }
  CheckBulletin(setup.bulletins.bbsBullOn, setup.bulletins.bbsBull, 4, setup.configName, report);
  CheckBulletin(setup.bulletins.ascBullOn, setup.bulletins.ascBull, 5, setup.configName, report);
  if (!files::CanAppend(kErrorLogName)) {
    report.Warning(std::string(kErrorLogName) + " cannot be appended to " + ByThisUser() +
                   ": a visit's record would go to standard error only; " + std::string(kMakeWritable) + ".");
  }
}

}  // namespace fizz
