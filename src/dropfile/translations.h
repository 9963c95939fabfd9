#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dropfile/config.h"

namespace fizz {

class Door;

// The file name a foreign type is read from ("SFDOORS.DAT", ...), empty for
// the types the kit reads itself.
std::string_view TranslationSourceName(DropFileType type);

// Reads a foreign drop file into the work values, converted as WriteDoorSys
// writes them. A file that cannot be read is a run-time error.
TranslationValues ReadTranslation(Door& door, DropFileType type, std::string_view path);

// The 31 lines of the GAP/PCBoard DOOR.SYS made from the work values; line 4
// is the configuration file's name.
std::vector<std::string> DoorSysLines(const TranslationValues& work, std::string_view config_name);

// Where the translated DOOR.SYS goes: the name the DOOR.SYS reader looks up
// in the drop-file directory, so it reads exactly the file written.
std::string TranslatedDoorSysPath(std::string_view dir);

// Writes the DOOR.SYS whole: aside, then renamed over any old one, so nothing
// ever reads half of it. A write that fails is a run-time error.
void WriteDoorSys(Door& door, const DropFileSetup& setup);

}  // namespace fizz
