#pragma once

#include <cstddef>
#include <optional>

#include "dropfile/read/drop_file_record.h"
#include "dropfile/read/drop_text.h"

namespace fizz {

// The lines of DOOR32.SYS the reader reads.
constexpr std::size_t kDoor32Lines = 11;

// The caller and the caller's line from DOOR32.SYS lines (line[1] ..
// line[11], each without its blanks).
DropFileRecord Door32Record(const DropLines& lines);

// A remote caller is on COM1, on the line DOOR32.SYS hands over (serial or
// telnet); any other comm type is a local visit.
bool Door32Remote(const Door32Line& line);
// The descriptor the BBS left open for the caller; nothing when the handle is
// none (-1) or not a descriptor at all.
std::optional<int> Door32Descriptor(const Door32Line& line);

}  // namespace fizz
