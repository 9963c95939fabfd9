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

// The node a configuration file names (its line 1, as a visit reads it),
// or nothing when the file cannot be read.
std::optional<std::string> ConfigNode(std::string_view config_name);

// Reads the configuration named by the first argument after the program's
// name into the setup for GetDorinfo, the command line's node and drop file
// standing in for its lines 1 to 3. A type the door does not know is the end
// with reason 4 in the setup's translation log, its detail naming where it
// was named and the value. For a foreign type it reads the source into the
// setup's work values for WriteDoorSys, and what that came to into the
// translation log, unless BBSDEV_DRP in the environment names the drop file
// instead (--drop-file wins over it). Ends the visit with reason 10 when there is no argument;
// a configuration that cannot be read ends it as the guarded open does, what
// was read by then left in the setup. Touches nothing else.
void ReadDropFileSetup(GameOutput& out, const Environment& environment, const std::vector<std::string>& arguments,
                       DropFileSetup& setup, const CommandLineSetup& given = {});

// The detail of an end on a type the door does not know: where it was named,
// the value, and the names it knows.
std::string UnknownTypeDetail(std::string_view from, std::string_view value);

// The door state a listed type sets: DoorSysMode and the node of line 1.
void SetSetupState(DoorState& state, const DropFileSetup& setup);

// The detection as a visit runs it: reads the setup, sets the door state
// from it, logs the translation's reading (raising its error) and writes the
// translated DOOR.SYS.
void DetectDropFile(Door& door, GameOutput& out, const std::vector<std::string>& arguments,
                    DropFileSetup& setup, const CommandLineSetup& given = {});

}  // namespace fizz
