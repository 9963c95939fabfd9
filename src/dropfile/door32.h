#pragma once

#include <string_view>

#include "dropfile/drop_file_reading.h"

namespace fizz {

class Environment;

// Reads door32.sys in dir; for a remote caller the descriptor of line 2 is
// COM1's line from the drop file, handle -1 the standard streams. Ends with
// reason 9 when the file is missing, the directory error when dir cannot be
// entered, and 11 when the handle is no descriptor at all (below -1) and no
// FOSSIL_COM1 setting names the line either.
DropFileReading ReadDoor32Sys(std::string_view dir, const Environment& environment);

}  // namespace fizz
