#pragma once

#include <cstddef>
#include <string_view>

#include "dropfile/read/drop_file_record.h"
#include "dropfile/read/drop_text.h"

namespace fizz {

// DOOR.SYS comes in two layouts: the long GAP/PCBoard one and the 6-line
// RemoteAccess one.
enum class DoorSysLayout {
  GapPcBoard,    // the port ("COM1:") on line 1, 21 lines read
  RemoteAccess,  // the caller's name on line 1
};

// The lines of DOOR.SYS the reader reads.
constexpr std::size_t kDoorSysLines = 21;

// A file of 20 lines or more is the long layout whatever its line 1 says
// (some writers leave the colon off the port); a shorter one is long when the
// fifth character of line 1 is ":".
DoorSysLayout DoorSysLayoutOf(std::string_view first_line, std::size_t line_count);

// The port on a port line: the first "COM" and number found anywhere in it
// decides, with or without a colon after it: COM0 a local visit, COM1 ..
// COM4 that port, COM5 and up a port the door has no line for; none names
// nothing.
PortRecord PortFromLine(std::string_view line);

// The caller and the port from DOOR.SYS lines (line[1] .. line[21]), in the
// layout the count of lines present chooses.
DropFileRecord DoorSysRecord(const DropLines& lines);

}  // namespace fizz
