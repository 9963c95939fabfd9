#pragma once

#include <string_view>

namespace fizz {

class Door;
struct DoorState;

// DOOR.SYS comes in two layouts, told apart by its first line.
enum class DoorSysLayout {
  GapPcBoard,    // 21 lines, the port ("COM1:") on line 1
  RemoteAccess,  // 6 lines, the caller's name on line 1
};

DoorSysLayout DoorSysLayoutOf(std::string_view first_line);

// The port on a GAP/PCBoard line 1: the first of "COM0:" .. "COM4:" found
// anywhere in it decides; none leaves LocalMode and ComPort as they were.
void ReadGapPort(DoorState& state, std::string_view line);

// Fills the caller part of the door state from the drop file in dir (empty:
// the current directory), then draws the status line and composes the
// default status pages. Ends the visit with reason 9 when DOOR.SYS is
// missing, 6 when dir cannot be entered.
void GetDorinfo(Door& door, std::string_view node, std::string_view dir);

}  // namespace fizz
