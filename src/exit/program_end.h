#pragma once

#include <cstdint>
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
constexpr std::int16_t kDorinfoNotFound = 4;
constexpr std::int16_t kDirectoryError = 6;
constexpr std::int16_t kTransmitTimeOut = 7;
constexpr std::int16_t kForcedOut = 8;
constexpr std::int16_t kDoorSysNotFound = 9;
constexpr std::int16_t kNoConfigFile = 10;
constexpr std::int16_t kNoCallerLine = 11;  // DOOR32.SYS names no line and no setting does
constexpr std::int16_t kNoAnsi = 75;
constexpr std::int16_t kForcedExit = 77;
}  // namespace exit_reason

// Where a run-time error was raised: the segment is the source file's number
// in the table below, the offset its line, so a sysop's log points at code.
struct FaultAddress {
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;
};

struct RunTimeError {
  std::int16_t number = 0;
  FaultAddress address;
};

// The source files in a fixed order; a file's number is its place, from 1.
// New files go at the end so that logged addresses keep their meaning.
inline constexpr std::string_view kSourceFiles[] = {
    "main.cpp",
    "game/startup.cpp",
    "game/menu.cpp",
    "game/screens.cpp",
    "game/season.cpp",
    "game/weather.cpp",
    "game/supplies.cpp",
    "game/sales.cpp",
    "game/news.cpp",
    "exit/exit_reasons.cpp",
    "exit/error_log.cpp",
    "exit/debug_log.cpp",
    "exit/game_exit.cpp",
    "exit/run_visit.cpp",
    "dropfile/detect_drop_file.cpp",
    "dropfile/get_dorinfo.cpp",
    "dropfile/numeric_line.cpp",
    "scores/high_score_file.cpp",
    "scores/ranking.cpp",
    "scores/table_display.cpp",
    "scores/bulletins.cpp",
    "scores/table_lock.cpp",
    "door/show_file.cpp",
    "dropfile/drop_lines.cpp",
    "dropfile/translations.cpp",
    "dropfile/dorinfo.cpp",
    "dropfile/multi_node.cpp",
    "dropfile/door32.cpp",
    "dropfile/check.cpp",
};

constexpr std::uint16_t SourceFileNumber(std::string_view path) {
  std::uint16_t number = 1;
  for (std::string_view file : kSourceFiles) {
    if (path.size() >= file.size() && path.substr(path.size() - file.size()) == file) {
      return number;
    }
    ++number;
  }
  return 0;
}

inline FaultAddress FaultAt(const std::source_location& where) {
  return {SourceFileNumber(where.file_name()), static_cast<std::uint16_t>(where.line())};
}

[[noreturn]] inline void EndProgram(std::int16_t reason) { throw ExitRequest{reason}; }

[[noreturn]] inline void RaiseRunTimeError(
    std::int16_t number, std::source_location where = std::source_location::current()) {
  throw RunTimeError{number, FaultAt(where)};
}

}  // namespace fizz
