/*
 * Writes the game's text through the door in the colours currently set; the any-key prompt changes
 * textColor and leaves it at 14 for whatever is written next.
 */
#include "game/game_output.h"

#include "door/door.h"

namespace fizz {

void GameOutput::GameWriteLn(std::string_view text) { door_.DoorWriteLn(backColor, textColor, 0, text); }

void GameOutput::GameWrite(std::string_view text) { door_.DoorWrite(backColor, textColor, 0, text); }

void GameOutput::AnyKeyPrompt() {
  WriteAnyKeyPrompt();
  door_.DoorGetKey();
}

void GameOutput::WriteAnyKeyPrompt() {
  textColor = 14;
  GameWrite("Press [");
  textColor = 15;
  GameWrite("ANY KEY");
  textColor = 14;
  GameWrite("] to continue..");
}

}  // namespace fizz
