#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "dropfile/read/drop_text.h"
#include "dropfile/reading.h"

namespace fizz {

// Reads a text drop file with any line ends. A file that cannot be opened or
// read is a run-time error with its DOS code, left as the log's end.
std::optional<DropLines> ReadDropLines(std::string_view name, std::size_t wanted, ReadingLog& log);
// The same, each line without its leading and trailing blanks.
std::optional<DropLines> ReadTrimmedDropLines(std::string_view name, std::size_t wanted, ReadingLog& log);

// A file name in a drop-file directory: the name alone for an empty
// directory, else joined with the directory's own kind of separator unless it
// already ends in one.
std::string InDirectory(std::string_view dir, std::string_view name);

// DOOR.SYS or DOOR32.SYS (file_name) in dir, the game directory when dir is
// empty: its path, empty when it is not there. A missing file is the end with
// reason 9, dir that cannot be entered the directory error.
std::string FindDoorSysFile(std::string_view dir, std::string_view file_name, ReadingLog& log);

}  // namespace fizz
