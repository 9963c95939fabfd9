#include "door/door.h"
#include "game/game.h"
#include "scores/high_scores.h"

namespace fizz {
namespace {

// Waits for a digit 0..7; any other key rings the bell and is dropped.
char ReadMenuDigit(Game& game) {
  for (;;) {
    char key = game.door.DoorGetKey();
    if (key >= '0' && key <= '7') return key;
    game.out.GameWrite("\a");
  }
}

}  // namespace

void Game::RunMenu() {
  for (;;) {
    ShowMenuScreen();
    switch (ReadMenuDigit(*this)) {
      case '1':
        PlaySeason();
        break;
      case '2':
        ShowInstructions();
        break;
      case '3':
        door.DoorStatusLine();
        ReceiveLeague();
        table = LoadHighScores(out);
        ShowHighScores(door, out, table);
        ShowLeague();
        break;
      case '4':
        return;
      default:  // 0, 5, 6, 7: the menu is shown again
        break;
    }
  }
}

}  // namespace fizz
