/*
 * Sends game text to the door in the colours set when each call is made.
 */
#include "common/game_output.h"

#include "door/door.h"
#include "door/pc_colours.h"

namespace fizz {

void GameOutput::GameWriteLn(std::string_view text) { door_.DoorWriteLn(backColor, textColor, 0, text); }

void GameOutput::GameWrite(std::string_view text) { door_.DoorWrite(backColor, textColor, 0, text); }

void GameOutput::GameWriteRow(std::string_view text) {
  GameWrite(text);
  door_.DoorClrEol();
}

void GameOutput::GameWriteRowLn(std::string_view text) {
  // The erase comes before the line end, while the cursor is still on this row.
  GameWriteRow(text);
  GameWriteLn("");
}

void GameOutput::AnyKeyPrompt() {
  WriteAnyKeyPrompt();
  door_.DoorGetKey();
}

// Leaves textColor yellow; the colour set before the call is not restored.
void GameOutput::WriteAnyKeyPrompt() {
  textColor = kYellow;
  GameWrite("Press [");
  textColor = kWhite;
  GameWrite("ANY KEY");
  textColor = kYellow;
  GameWrite("] to continue..");
}

}  // namespace fizz
