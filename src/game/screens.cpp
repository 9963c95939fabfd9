/*
 * Puts up the game's full screens. The title, menu and game screens come from stored files, while
 * the instructions are written row by row from a table. Each method leaves a colour or a cursor
 * place set for whatever is written next.
 */
#include <cstdint>
#include <string_view>

#include "door/door.h"
#include "door/pc_colours.h"
#include "game/game.h"

namespace fizz {
namespace {

struct InstructionLine {
  int row;
  std::uint8_t color;
  std::string_view text;
};

// Each line is padded to cover what an earlier screen left at that place.
constexpr InstructionLine kInstructions[] = {
    {4, kLightGreen, "            - Instructions for The Fizzwell Stand -        "},
    {5, kLightGreen, "                                                            "},
    {6, kWhite, "  The object of this game is to see how much money you can  "},
    {7, kWhite, "make.  It's up to you, to figure out which way you get the  "},
    {8, kWhite, "most money.  The game lasts four weeks, and after every week"},
    {9, kWhite, "you will have a chance to buy more supplies.  If you run out"},
    {10, kWhite, "of supplies anytime during the week, it will stop and start"},
    {11, kWhite, "at the next week.                                          "},
    {12, kLightRed, "                                                            "},
    {13, kLightRed, "Hit CONTROL C anytime during the game to Return to the BBS. "},
    {14, kLightRed, " "},
};

constexpr int kInstructionColumn = 8;

}  // namespace

void Game::ShowTitle() {
  out.backColor = kBlack;
  door.DoorShowFile(kTitleScreen);
  out.textColor = kYellow;
  // Set again after the file, so the prompt does not depend on colours the display left behind.
  out.backColor = kBlack;
  door.DoorGotoXY(22, 1);
  out.AnyKeyPrompt();
  out.textColor = kLightRed;
  out.backColor = kBlack;
}

void Game::ShowMenuScreen() {
  door.DoorColor(kBlack, kLightRed, 0);
  out.backColor = kBlack;
  door.DoorShowFile(kMenuScreen);
  door.DoorGotoXY(14, 49);
}

// PlaySeason shows this before any figures, since WriteAt later fills in places on top of it.
void Game::ShowGameScreen() {
  door.DoorShowFile(kGameScreen);
  out.textColor = kLightRed;
  door.DoorGotoXY(19, 34);
}

void Game::ShowInstructions() {
  out.textColor = kLightGreen;
  out.backColor = kBlack;
  door.DoorClrScr();
  for (const InstructionLine& line : kInstructions) {
    out.textColor = line.color;
    // The row comes first. GameWriteLn ends the line, so the cursor must be placed again to start
    // each row at column 8.
    door.DoorGotoXY(line.row, kInstructionColumn);
    out.GameWriteLn(line.text);
  }
  // Row 15 is just below the table's last row, 14, so a longer table has to move it.
  door.DoorGotoXY(15, kInstructionColumn);
  out.AnyKeyPrompt();
  out.textColor = kWhite;
}

}  // namespace fizz
