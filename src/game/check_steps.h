#pragma once

#include "game/check_report.h"

namespace fizz {

class Door;
struct CommandLine;
struct DoorState;
struct DropFileSetup;

// The ports and the caller's line, opened as the visit opens it
// (game/check_line.cpp).
void CheckLine(const CommandLine& command, const Door& door, const DoorState& s, CheckWriter& report);

// The files the visit reads and writes after its first prompt, in the order
// it meets them (game/check_files.cpp).
void CheckGameFiles(Door& door, const DropFileSetup& setup, CheckWriter& report);

}  // namespace fizz
