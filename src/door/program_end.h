#pragma once

#include <cstdint>
#include <functional>
#include <source_location>
#include <string>
#include <string_view>

namespace fizz {

// "End the program with exit reason N": unwinds to main, which runs the exit
// steps once. The low 8 bits are the exit code the BBS sees.
struct ExitRequest {
  std::int16_t reason = 0;
  // What the sysop needs to mend it (the file, line and value at fault),
  // written as the record's last line; empty when the reason says it all.
  std::string detail{};
};

// The exit reasons the kit and the game end with; the low 8 bits are the
// exit code.
namespace exit_reason {
constexpr std::int16_t kNormal = 0;
constexpr std::int16_t kCarrierLost = 1;
constexpr std::int16_t kTimeUsedUp = 2;
constexpr std::int16_t kInactive = 3;
constexpr std::int16_t kDorinfoNotFound = 4;
constexpr std::int16_t kDirectoryError = 6;
constexpr std::int16_t kTransmitTimeOut = 7;
constexpr std::int16_t kForcedOut = 8;
constexpr std::int16_t kDoorSysNotFound = 9;
constexpr std::int16_t kNoConfigFile = 10;
// No line to the caller: DOOR32.SYS names none and no setting does, or no
// FOSSIL driver answers.
constexpr std::int16_t kNoCallerLine = 11;
// A file the door needs that cannot be opened in 51 attempts (the high-score
// table, a bulletin), told apart from a normal end.
constexpr std::int16_t kNotAvailable = 12;
constexpr std::int16_t kNoAnsi = 75;
constexpr std::int16_t kForcedExit = 77;
}  // namespace exit_reason

// Where a run-time error was raised: the segment is the source file's number
// in the program's table of files, the offset its line, so a sysop's log
// points at code.
struct FaultAddress {
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;
};

struct RunTimeError {
  std::int16_t number = 0;
  std::source_location where;  // made a FaultAddress by RunVisit
  std::string detail{};        // as an exit's: the file it failed on, for one
};

// The program's table of files, handed to RunVisit: a file's number by its
// path, 0 for a file not in the table. The kit knows no file of the program.
using SourceFileNumbering = std::function<std::uint16_t(std::string_view path)>;

inline FaultAddress FaultAt(const std::source_location& where, const SourceFileNumbering& number) {
  return {number(where.file_name()), static_cast<std::uint16_t>(where.line())};
}

[[noreturn]] inline void EndProgram(std::int16_t reason) { throw ExitRequest{reason}; }

[[noreturn]] inline void RaiseRunTimeError(
    std::int16_t number, std::source_location where = std::source_location::current()) {
  throw RunTimeError{number, where};
}

}  // namespace fizz
