#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/child_process.h"
#include "platform/ansi_interpreter.h"
#include "platform/screen_memory.h"
#include "support/game_files.h"
#include "support/scratch_dir.h"

namespace fizz::testing {

// A game directory as an installation has it: the shipped data files, the
// configuration of node 1 and a DOOR.SYS beside them, by default a local
// caller's.
struct GameDir {
  explicit GameDir(const std::string& port = "COM0:");
  ScratchDir dir;
};

// One run of the door; the screen is what the sysop's console shows.
class Visit {
 public:
  Visit(const GameDir& game, const std::vector<std::string>& arguments,
        const std::map<std::string, std::string>& settings = {});

  void Keys(std::string_view keys) { child_.Send(keys); }

  // Reads the door's output until the condition holds on the screen; false
  // after 15 seconds or when the door ends first.
  bool WaitUntil(const std::function<bool()>& condition);
  bool WaitFor(const std::string& text);
  bool WaitForRow(int row, const std::string& text);

  std::optional<int> Finish();  // closes the keys and waits for the exit code

  std::string Row(int row) const { return screen_.RowText(row); }
  bool Shows(const std::string& text) const;
  bool RowShows(int row, const std::string& text) const;
  std::string Screen() const;

 private:
  void Render();

  ChildProcess child_;
  ScreenMemory screen_;
  AnsiInterpreter console_;
  std::size_t fed_ = 0;
};

}  // namespace fizz::testing
