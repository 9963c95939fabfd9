#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "door/door.h"
#include "game/game.h"
#include "game/pc_colours.h"
#include "scores/high_scores.h"

namespace fizz {

namespace {

constexpr char kHorizontalBar = '\xC4';
constexpr int kRuleLength = 75;
constexpr int kFirstEntryRow = 7;

void WriteAt(Game& game, int row, int column, const std::string& text) {
  game.door.DoorGotoXY(row, column);
  game.out.GameWrite(text);
}

}  // namespace

std::string MoneyText(double money) {
  // Rounded to the cent first, so an amount such as 7.005 (held in binary a
  // hair below) still shows as 7.01; adding 0.0 turns a -0 into 0.
  const double cents = std::round(money * 100.0) + 0.0;
  char text[400];
  std::snprintf(text, sizeof text, "%.2f", cents / 100.0);
  return text;
}

void ShowHighScores(Game& game) {
  GameOutput& out = game.out;
  const std::string rule(kRuleLength, kHorizontalBar);

  out.backColor = kBlack;
  out.textColor = kLightRed;
  game.door.DoorClrScr();
  game.door.DoorGotoXY(2, 9);
  out.GameWriteLn(std::string(13, ' ') + "- Highscores for The Fizzwell Stand -" +
                  std::string(16, ' '));
  out.textColor = kLightCyan;
  game.door.DoorGotoXY(4, 7);
  out.GameWriteLn("   User Name              Amount of Money             Date of Score     ");
  out.textColor = kLightGreen;
  game.door.DoorGotoXY(5, 3);
  out.GameWriteLn(rule);

  out.textColor = kWhite;
  for (int i = 1; i <= kTableEntries; ++i) {
    const HighScoreEntry& entry = game.table.entries[i];
    const int row = kFirstEntryRow + i - 1;
    WriteAt(game, row, 7, std::to_string(i) + ".");
    WriteAt(game, row, 10, CutText("  " + entry.name));
    WriteAt(game, row, 31, "      $" + MoneyText(entry.money));
    WriteAt(game, row, 63, entry.date);
  }
  out.GameWriteLn(" ");
  out.GameWriteLn(" ");
  out.textColor = kLightGreen;
  out.GameWriteLn("  " + rule);
  // White before the key, so a message written during the wait (time up,
  // inactivity) comes out white.
  out.WriteAnyKeyPrompt();
  out.textColor = kWhite;
  game.door.DoorGetKey();
}

}  // namespace fizz
