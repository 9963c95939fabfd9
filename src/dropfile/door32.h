#pragma once

#include <string_view>

namespace fizz {

class Door;

// DOOR32.SYS line 1: how the BBS hands the caller over.
enum class Door32CommType {
  Local = 0,
  Serial = 1,  // line 2 is a serial device's descriptor
  Telnet = 2,  // line 2 is the caller's socket
};

// Reads door32.sys in dir into the door state, and for a remote caller hands
// the descriptor of line 2 to COM1 as the line from the drop file. Ends the
// visit with reason 9 when the file is missing, 6 when dir cannot be entered,
// and 11 when the file names no descriptor (-1) and no FOSSIL_COM1 setting
// names the line either.
void ReadDoor32Sys(Door& door, std::string_view dir);

}  // namespace fizz
