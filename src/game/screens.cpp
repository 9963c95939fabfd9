#include <cstdint>
#include <string_view>

#include "door/door.h"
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
    {4, 10, "            - Instructions for The Fizzwell Stand -        "},
    {5, 10, "                                                            "},
    {6, 15, "  The object of this game is to see how much money you can  "},
    {7, 15, "make.  It's up to you, to figure out which way you get the  "},
    {8, 15, "most money.  The game lasts four weeks, and after every week"},
    {9, 15, "you will have a chance to buy more supplies.  If you run out"},
    {10, 15, "of supplies anytime during the week, it will stop and start"},
    {11, 15, "at the next week.                                          "},
    {12, 12, "                                                            "},
    {13, 12, "Hit CONTROL C anytime during the game to Return to the BBS. "},
    {14, 12, " "},
};

constexpr int kInstructionColumn = 8;

}  // namespace

void Game::ShowTitle() {
  out.backColor = 0;
  door.DoorShowFile("!FIZZ11a.ASC");
  out.textColor = 14;
  out.backColor = 0;
  door.DoorGotoXY(22, 1);
  out.AnyKeyPrompt();
  out.textColor = 12;
  out.backColor = 0;
}

void Game::ShowMenuScreen() {
  door.DoorColor(0, 12, 0);
  out.backColor = 0;
  door.DoorShowFile("!fizz11c.asc");
  door.DoorGotoXY(14, 49);
}

void Game::ShowGameScreen() {
  door.DoorShowFile("!FIZZ11b.ASC");
  out.textColor = 12;
  door.DoorGotoXY(19, 34);
}

void Game::ShowInstructions() {
  out.textColor = 10;
  out.backColor = 0;
  door.DoorClrScr();
  for (const InstructionLine& line : kInstructions) {
    out.textColor = line.color;
    door.DoorGotoXY(line.row, kInstructionColumn);
    out.GameWriteLn(line.text);
  }
  door.DoorGotoXY(15, kInstructionColumn);
  out.AnyKeyPrompt();
  out.textColor = 15;
}

}  // namespace fizz
