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
#include "support/game_dir.h"

namespace fizz::testing {

// One run of the door; the screen is what the sysop's console shows.
class Visit {
 public:
  Visit(const GameDir& game, const std::vector<std::string>& arguments,
        const std::map<std::string, std::string>& settings = {});

  void Keys(std::string_view keys) { child_.Send(keys); }
  void Signal(int number) { child_.Signal(number); }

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
