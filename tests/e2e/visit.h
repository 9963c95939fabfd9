#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/child_process.h"
#include "platform/screen_memory.h"
#include "support/game_files.h"
#include "support/model_terminal.h"
#include "support/scratch_dir.h"

namespace fizz::testing {

// A game directory as an installation has it: the shipped data files, the
// configuration of node 1 and a DOOR.SYS beside them, by default a local
// caller's.
struct GameDir {
  explicit GameDir(const std::string& port = "COM0:");
  ScratchDir dir;
};

// One run of the door. By default the screen is what the sysop's console
// shows; with a caller's terminal given, the caller is on a socket that is the
// door's standard streams, and the screen is that terminal's (a BBS client
// reading CP437 or UTF-8, answering cursor reports).
class Visit {
 public:
  Visit(const GameDir& game, const std::vector<std::string>& arguments,
        const std::map<std::string, std::string>& settings = {},
        std::optional<ModelTerminal::Reads> caller_terminal = std::nullopt);

  void Keys(std::string_view keys) { child_.Send(keys); }

  // Reads the door's output until the condition holds on the screen; false
  // after 15 seconds or when the door ends first.
  bool WaitUntil(const std::function<bool()>& condition);
  bool WaitFor(const std::string& text);
  bool WaitForRow(int row, const std::string& text);

  std::optional<int> Finish();  // closes the keys and waits for the exit code

  std::string Row(int row) const { return terminal_.Row(row); }
  const ScreenMemory& Cells() const { return terminal_.Screen(); }
  bool Shows(const std::string& text) const;
  bool RowShows(int row, const std::string& text) const;
  std::string Screen() const;

 private:
  void Render();

  ChildProcess child_;
  ModelTerminal terminal_;
  std::size_t fed_ = 0;
};

}  // namespace fizz::testing
