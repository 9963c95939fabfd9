#pragma once

#include <optional>
#include <source_location>
#include <string>
#include <variant>
#include <vector>

#include "door/door.h"
#include "door/program_end.h"

namespace fizz {

// A directory that cannot be entered: the visit ends with reason 6 after
// saying which.
struct DirectoryError {
  std::string path;
};

// Where reading stopped short: an exit, a directory error or a run-time
// error, raised only when the reading is applied to the door.
using ReadingEnd = std::variant<ExitRequest, DirectoryError, RunTimeError>;

// What a step of reading leaves for the debug log, in order, and the end it
// stopped at, if any. Nothing of it has been written or raised yet.
struct ReadingLog {
  std::vector<std::string> notes;
  std::optional<ReadingEnd> end;
};

// A run-time error kept for later, named by the place that found it.
inline RunTimeError RunTimeErrorHere(int number, std::source_location where = std::source_location::current()) {
  return RunTimeError{static_cast<std::int16_t>(number), where};
}

// The end a directory check that failed comes to, nothing for one that passed.
std::optional<ReadingEnd> EndOf(const DirCheck& check);

}  // namespace fizz
