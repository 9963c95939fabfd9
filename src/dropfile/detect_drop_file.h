#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dropfile/config.h"

namespace fizz {

class Door;
class GameOutput;

// Line 3 compared whole; it is upper-cased when the configuration is read.
DropFileType DropFileTypeOf(std::string_view type_line);

// The node a configuration file names (its line 1, as a visit reads it),
// or nothing when the file cannot be read.
std::optional<std::string> ConfigNode(std::string_view config_name);

// Reads the configuration named by the first argument after the program's
// name and prepares the door state and the setup for GetDorinfo; for a
// foreign type it reads the source into the setup's work values for
// WriteDoorSys. Ends the visit with reason 10 when there is no argument.
void DetectDropFile(Door& door, GameOutput& out, const std::vector<std::string>& arguments,
                    DropFileSetup& setup);

}  // namespace fizz
