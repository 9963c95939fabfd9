#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace fizz {

class GameOutput;

// Shared by every guarded open: the failure count, the done flag, the name
// shown in the failure message and the exit reason the visit ends with when
// the file cannot be opened.
struct FileShareState {
  int failures = 0;
  bool done = false;
  std::string name;
  std::int16_t giveUpReason = 0;
};

// Called after each open attempt with its result (0 = opened). After more than
// 50 failures it writes the file-sharing message and ends the visit with the
// state's exit reason, so the BBS and the log tell it from a normal end.
void FileShareCheck(GameOutput& out, FileShareState& state, int io_result);

// The guarded-open pattern: attempt() returns 0 once the file is open.
template <class Attempt>
void OpenUnderShareCheck(GameOutput& out, std::string_view name, std::int16_t give_up_reason,
                         Attempt attempt) {
  FileShareState state{0, false, std::string(name), give_up_reason};
  do {
    FileShareCheck(out, state, attempt());
  } while (!state.done);
}

}  // namespace fizz
