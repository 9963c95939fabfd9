#pragma once

#include <string>
#include <string_view>

#include "dropfile/config.h"

namespace fizz {

// Reads a foreign drop file at path into the work values, converted as
// WriteDoorSys writes them. A file that is not there or cannot be read is a
// run-time error, left as the log's end.
TranslationValues ReadTranslation(DropFileType type, std::string_view path, ReadingLog& log);

// Where the translated DOOR.SYS goes: the name the DOOR.SYS reader looks up
// in the drop-file directory, so it reads exactly the file written.
std::string TranslatedDoorSysPath(std::string_view dir);

// Writes the DOOR.SYS whole: aside, then renamed over any old one, so nothing
// ever reads half of it. A write that fails is a run-time error, left as the
// log's end.
ReadingLog WriteDoorSys(const DropFileSetup& setup);

}  // namespace fizz
