#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "dropfile/read/drop_file_record.h"
#include "dropfile/read/drop_text.h"

namespace fizz {

// The lines of DOOR32.SYS the reader reads.
constexpr std::size_t kDoor32Lines = 11;

// The caller and the caller's line from DOOR32.SYS lines (line[1] ..
// line[11], each without its blanks).
DropFileRecord Door32Record(const DropLines& lines);

// The handle several Linux BBSes write for a caller on standard input and
// output, whatever the comm type.
constexpr std::int64_t kDoor32StandardStreams = -1;

// A remote caller is on COM1, on the line DOOR32.SYS hands over (serial or
// telnet, or the standard streams for handle -1); any other comm type is a
// local visit.
bool Door32Remote(const Door32Line& line);
// The descriptor the BBS left open for the caller, 0 (standard input) for
// handle -1; nothing for a handle that is not a descriptor at all.
std::optional<int> Door32Descriptor(const Door32Line& line);

}  // namespace fizz
