#include "game/game.h"

#include <utility>

#include "door/door.h"
#include "door/pc_colours.h"
#include "door/program_end.h"
#include "dropfile/detect_drop_file.h"
#include "dropfile/get_dorinfo.h"
#include "exit/game_exit.h"
#include "scores/high_scores.h"

namespace fizz {

Game::Game(Door& door_in, std::vector<std::string> arguments_in, CommandLineSetup given_in)
    : door(door_in), out(door_in), arguments(std::move(arguments_in)), given(std::move(given_in)) {}

// The visit from start to end: the kit and the game set up, the drop file
// read, the month's table loaded, the menu, and the bulletins on the way out.
[[noreturn]] void Game::Run() {
  // An end the kit's own start-up raises (a RASEM directory that cannot be
  // entered) comes before the game's exit steps are in place; they take it
  // all the same, so it is logged like any other.
  try {
    door.DoorInit();
  } catch (...) {
    InstallGameExits(door, out);
    throw;
  }
  StampToday();
  door.DoorClrScr();
  // The local output is the console the door was built on: nothing to open.
  InstallGameExits(door, out);

  door.state.UserName.clear();
  door.state.StatusLineOn = true;
  door.state.AcceptAllChars = true;
  door.state.UseronLookup = true;
  ComposeStatusTexts();

  DetectDropFile(door, out, arguments, setup, given);
  GetDorinfo(door, door.state.DropFileNode, setup.dropFileDir, setup.typeName, !given.dropFile);
  ComposeStatusTexts();

  if (!door.FossilPresent()) {
    door.DosWrite("\aWARNING!  Fossil not detected!\r\n");
    EndProgram(exit_reason::kNoCallerLine);
  }
  door.DosWrite("Fossil detected\r\n");
  door.WatchLocalScreen(setup.configName);

  door.DoorStatusLine();
  door.state.StatusPage = 1;
  door.DoorColor(kBlack, kLightRed, 0);
  CheckAnsi();
  ShowTitle();
  OpenGameDataFile();
  const bool newMonth = LoadAndCheckMonth(door, out, table, today);
  OpenLeague(newMonth);

  RunMenu();

  // The farewell goes on a cleared screen, not over the menu.
  door.DoorClrScr();
  PublishBulletins(door, out, table, setup.bulletins);
  EndProgram(exit_reason::kNormal);
}

}  // namespace fizz
