#pragma once

#include <cstdint>
#include <functional>
#include <source_location>
#include <string_view>

namespace fizz {

// "End the program with exit reason N": unwinds to main, which runs the exit
// steps once. The low 8 bits are the exit code the BBS sees.
struct ExitRequest {
  std::int16_t reason = 0;
};

// The exit reasons the kit and the game end with; the low 8 bits are the
// exit code.
namespace exit_reason {
constexpr std::int16_t kNormal = 0;
constexpr std::int16_t kCarrierLost = 1;
constexpr std::int16_t kTimeUsedUp = 2;
constexpr std::int16_t kInactive = 3;
constexpr std::int16_t kDirectoryError = 6;
constexpr std::int16_t kTransmitTimeOut = 7;
constexpr std::int16_t kForcedOut = 8;
constexpr std::int16_t kDoorSysNotFound = 9;
constexpr std::int16_t kNoConfigFile = 10;
constexpr std::int16_t kNoAnsi = 75;
constexpr std::int16_t kForcedExit = 77;
}  // namespace exit_reason

// Where a run-time error was raised, as the logs give it: the segment is the
// source file's number, the offset its line, so a sysop's log points at code.
// The numbers belong to the program built on the kit; it hands RunVisit the
// numbering (a file not numbered is 0).
struct FaultAddress {
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;
};

using SourceFileNumbering = std::function<std::uint16_t(std::string_view file_name)>;

inline FaultAddress FaultAt(const std::source_location& where, const SourceFileNumbering& number) {
  return {number(where.file_name()), static_cast<std::uint16_t>(where.line())};
}

struct RunTimeError {
  std::int16_t number = 0;
  std::source_location where;
};

[[noreturn]] inline void EndProgram(std::int16_t reason) { throw ExitRequest{reason}; }

[[noreturn]] inline void RaiseRunTimeError(
    std::int16_t number, std::source_location where = std::source_location::current()) {
  throw RunTimeError{number, where};
}

}  // namespace fizz
