#pragma once

#include <string>
#include <string_view>

namespace fizz {

class GameOutput;

// Shared by every guarded open: the failure count, the done flag and the name
// shown in the failure message.
struct FileShareState {
  int failures = 0;
  bool done = false;
  std::string name;
};

// Called after each open attempt with its result (0 = opened). After more than
// 50 failures it writes the file-sharing message and ends the visit with exit
// reason 0.
void FileShareCheck(GameOutput& out, FileShareState& state, int io_result);

// The guarded-open pattern: attempt() returns 0 once the file is open.
template <class Attempt>
void OpenUnderShareCheck(GameOutput& out, std::string_view name, Attempt attempt) {
  FileShareState state{0, false, std::string(name)};
  do {
    FileShareCheck(out, state, attempt());
  } while (!state.done);
}

}  // namespace fizz
