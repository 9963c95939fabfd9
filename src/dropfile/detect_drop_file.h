#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dropfile/config.h"

namespace fizz {

class Door;
class Environment;
class GameOutput;
struct DoorState;

// Line 3 compared whole; it is upper-cased when the configuration is read.
DropFileType DropFileTypeOf(std::string_view type_line);

// The node a configuration file names (its line 1, as a visit reads it),
// or nothing when the file cannot be read.
std::optional<std::string> ConfigNode(std::string_view config_name);

// Reads the configuration named by the first argument after the program's
// name into the setup for GetDorinfo; for a foreign type it reads the source
// into the setup's work values for WriteDoorSys, and what that came to into
// the setup's translation log, unless BBSDEV_DRP in the environment names
// the drop file instead. Ends the visit with reason 10 when there is no
// argument; a configuration that cannot be read ends it as the guarded open
// does, what was read by then left in the setup. Touches nothing else.
void ReadDropFileSetup(GameOutput& out, const Environment& environment, const std::vector<std::string>& arguments,
                       DropFileSetup& setup);

// The door state a listed type sets: DoorSysMode and the node of line 1.
void SetSetupState(DoorState& state, const DropFileSetup& setup);

// The detection as a visit runs it: reads the setup, sets the door state
// from it, logs the translation's reading (raising its error) and writes the
// translated DOOR.SYS.
void DetectDropFile(Door& door, GameOutput& out, const std::vector<std::string>& arguments,
                    DropFileSetup& setup);

}  // namespace fizz
