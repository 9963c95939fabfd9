#pragma once

#include <string>

namespace fizz {

class Door;
class GameOutput;

// The game's exit procedure, run once by the kit's exit handler: the
// run-time error record, the farewell, or the termination record and the
// reason's message, by what the visit recorded in ExitCode and ErrorAddr.
void GameExit(Door& door, GameOutput& out);

// The BBS the farewell names: the BBSNAME setting when set, else the drop
// file's BbsName, else "BBS".
std::string FarewellBbsName(Door& door);

// The hot-key exits; none returns.
[[noreturn]] void QuickExit(Door& door, GameOutput& out);    // Ctrl-C from either side
[[noreturn]] void ForcedExit(Door& door, GameOutput& out);   // F9: hang up on the caller
[[noreturn]] void SysopReturn(Door& door, GameOutput& out);  // F10

// Puts GameExit into the user exit slot and binds Ctrl-C, F9 and F10 to the
// hot-key exits, both tables on. Both must outlive the visit.
void InstallGameExits(Door& door, GameOutput& out);

}  // namespace fizz
