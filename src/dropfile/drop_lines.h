#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dropfile/read/drop_text.h"
#include "dropfile/reading.h"
#include "platform/os/files.h"

namespace fizz {

// A drop file that is there to be read: the name the door looked for, which
// its messages and the debug log show, and the host path that name found,
// which is what gets opened, so the file is searched for only once.
struct DropFileName {
  std::string name;
  std::string path;
};

// Reads a text drop file with any line ends. A file that cannot be opened or
// read is a run-time error with its DOS code, left as the log's end; a file
// with nothing in it is the end with empty_reason (the reader's own "not
// found"), each end's detail naming the file.
std::optional<DropLines> ReadDropLines(const DropFileName& file, std::size_t wanted, std::int16_t empty_reason,
                                       ReadingLog& log);
// The same, each line without its leading and trailing blanks.
std::optional<DropLines> ReadTrimmedDropLines(const DropFileName& file, std::size_t wanted,
                                              std::int16_t empty_reason, ReadingLog& log);

// The drop file at name when it is there to be read: a file that is not
// there, or a directory, is the end with missing_reason, its detail naming
// the path; the debug log's line says which.
std::optional<DropFileName> FoundDropFile(const std::string& name, std::int16_t missing_reason, ReadingLog& log);
// The same for a name already looked up.
std::optional<DropFileName> FoundDropFile(const std::string& name, const files::Found& found,
                                          std::int16_t missing_reason, ReadingLog& log);

// The detail of an end on a drop file: its path, and what is wrong with it.
std::string NotFoundDetail(std::string_view path);

// A file name in a drop-file directory: the name alone for an empty
// directory, else joined with the directory's own kind of separator unless it
// already ends in one.
std::string InDirectory(std::string_view dir, std::string_view name);

// DOOR.SYS or DOOR32.SYS (file_name) in dir, the game directory when dir is
// empty: the file, nothing when it is not there. A missing file is the end
// with reason 9, dir that cannot be entered the directory error.
std::optional<DropFileName> FindDoorSysFile(std::string_view dir, std::string_view file_name, ReadingLog& log);

}  // namespace fizz
