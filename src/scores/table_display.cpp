/*
 * Draws the ten-place table on a cleared screen, then closes with a rule and a wait for a key.
 * Each cell is placed by its own cursor move, row first and column second, and a colour set on the
 * output object holds for what is written after it, so the order of the statements decides how
 * each part looks.
 */
#include <string>

#include "common/game_output.h"
#include "common/money.h"
#include "door/door.h"
#include "door/pc_colours.h"
#include "scores/high_scores.h"

namespace fizz {

namespace {

constexpr char kHorizontalBar = '\xC4';
constexpr int kRuleLength = 75;
constexpr int kFirstEntryRow = 7;

}  // namespace

void ShowHighScores(Door& door, GameOutput& out, const HighScoreTable& table) {
  const std::string rule(kRuleLength, kHorizontalBar);

  out.backColor = kBlack;
  out.textColor = kLightRed;
  door.DoorClrScr();
  door.DoorGotoXY(2, 9);
  out.GameWriteLn(std::string(13, ' ') + "- Highscores for The Fizzwell Stand -" +
                  std::string(16, ' '));
  out.textColor = kLightCyan;
  door.DoorGotoXY(4, 7);
  out.GameWriteLn("   User Name              Amount of Money             Date of Score     ");
  out.textColor = kLightGreen;
  door.DoorGotoXY(5, 3);
  out.GameWriteLn(rule);

  out.textColor = kWhite;
  for (int i = 1; i <= kTableEntries; ++i) {
    const HighScoreEntry& entry = table.entries[i];
    // Entries count from 1, so place 1 is on row 7 and place 10 on row 16.
    const int row = kFirstEntryRow + i - 1;
    WriteAt(door, out, row, 7, std::to_string(i) + ".");
    WriteAt(door, out, row, 10, CutText("  " + entry.name));
    WriteAt(door, out, row, 31, "      $" + MoneyText(entry.money));
    WriteAt(door, out, row, 63, entry.date);
  }
  CloseTableScreen(door, out);
}

void WriteAt(Door& door, GameOutput& out, int row, int column, const std::string& text) {
  door.DoorGotoXY(row, column);
  out.GameWrite(text);
}

// Starts wherever the last write left the cursor. After place 10 on row 16, the first line ends
// that row, the second leaves row 17 blank and the rule lands on row 18.
void CloseTableScreen(Door& door, GameOutput& out) {
  out.GameWriteLn(" ");
  out.GameWriteLn(" ");
  out.textColor = kLightGreen;
  out.GameWriteLn("  " + std::string(kRuleLength, kHorizontalBar));
  // White before the key, so a message written during the wait (time up,
  // inactivity) comes out white.
  out.WriteAnyKeyPrompt();
  out.textColor = kWhite;
  door.DoorGetKey();
}

}  // namespace fizz
