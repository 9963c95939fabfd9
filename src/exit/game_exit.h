#pragma once

#include <string>

namespace fizz {

class Door;
class Game;

// The game's exit procedure, run once by the kit's exit handler: the
// run-time error record, the farewell, or the termination record and the
// reason's message, by what the visit recorded in ExitCode and ErrorAddr.
void GameExit(Game& game);

// The BBS the farewell names: the BBSNAME setting when set, else the drop
// file's BbsName, else "BBS".
std::string FarewellBbsName(Door& door);

// The hot-key exits; none returns.
[[noreturn]] void QuickExit(Game& game);    // Ctrl-C from either side
[[noreturn]] void ForcedExit(Game& game);   // F9: hang up on the caller
[[noreturn]] void SysopReturn(Game& game);  // F10

// Puts GameExit into the user exit slot and binds Ctrl-C, F9 and F10 to the
// hot-key exits, both tables on.
void InstallGameExits(Game& game);

}  // namespace fizz
