#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace fizz {

class Door;
struct DoorState;

// DOOR.SYS comes in two layouts: the long GAP/PCBoard one and the 6-line
// RemoteAccess one.
enum class DoorSysLayout {
  GapPcBoard,    // the port ("COM1:") on line 1, 21 lines read
  RemoteAccess,  // the caller's name on line 1
};

// A file of 20 lines or more is the long layout whatever its line 1 says
// (some writers leave the colon off the port); a shorter one is long when the
// fifth character of line 1 is ":".
DoorSysLayout DoorSysLayoutOf(std::string_view first_line, std::size_t line_count);

// The port on a port line: the first of "COM0" .. "COM4" found anywhere in it
// decides, with or without a colon after it; none leaves LocalMode and
// ComPort as they were.
void ReadComPort(DoorState& state, std::string_view line);

// The caller part of the door state from DOOR.SYS lines (line[1] ..
// line[21]), in the layout line_count chooses.
void ApplyDoorSys(Door& door, const std::vector<std::string>& line, std::size_t line_count);

// Fills the caller part of the door state from the drop file in dir (empty:
// the current directory): DOOR32.SYS when type_name names it, else DOOR.SYS
// in DoorSysMode, else the DORINFO file type_name names. Then draws the status
// line, runs the multi-node step and composes the default status pages.
// Ends the visit with reason 9 when DOOR.SYS or DOOR32.SYS is missing, 4 when
// the DORINFO file is, 6 when dir cannot be entered.
void GetDorinfo(Door& door, std::string_view node, std::string_view dir, std::string_view type_name);

}  // namespace fizz
