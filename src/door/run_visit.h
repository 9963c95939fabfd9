#pragma once

#include <cstdint>
#include <exception>
#include <functional>

#include "door/program_end.h"

namespace fizz {

class Door;

// The run-time error number a library failure is reported as.
std::int16_t RunTimeErrorNumber(const std::exception& failure);

// Runs the visit until it ends, however it ends, records the end in
// door.ExitCode and door.ErrorAddr, runs the exit steps (door.DoorExit) once
// and gives the DOS exit code: the low 8 bits of the final code. An end raised
// during the exit steps replaces the code; the steps do not run again.
// A run-time error's address takes its file's number from file_number.
int RunVisit(Door& door, const SourceFileNumbering& file_number,
             const std::function<void()>& visit);

}  // namespace fizz
