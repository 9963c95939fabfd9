#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dropfile/config.h"

namespace fizz {

class Door;
class GameOutput;

// The kinds of drop file line 3 of the configuration can name.
enum class DropFileType {
  DoorSys,
  Dorinfo,  // DORINFO1.DEF .. DORINFO9.DEF and DORINFOX.DEF: all read DORINFO1.DEF
  SfDoors,  // the four foreign formats, translated into a DOOR.SYS
  CurrUser,
  CallInfo,
  ChainTxt,
  Unlisted,  // anything else: DORINFO1.DEF from the current directory
};

// Line 3 compared whole; it is upper-cased when the configuration is read.
DropFileType DropFileTypeOf(std::string_view type_line);

// Reads the configuration named by the first argument after the program's
// name and prepares the door state and the setup for GetDorinfo. Ends the
// visit with reason 10 when there is no argument.
void DetectDropFile(Door& door, GameOutput& out, const std::vector<std::string>& arguments,
                    DropFileSetup& setup);

}  // namespace fizz
