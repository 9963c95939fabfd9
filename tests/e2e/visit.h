#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/child_process.h"
#include "platform/console/ansi_interpreter.h"
#include "support/game_dir.h"
#include "support/model_terminal.h"

namespace fizz::testing {

// One run of the door; the screen is what the sysop's console shows, or
// with the BbsTerminal profile what a caller on the standard streams sees.
// The program is the door, or another build of it, or the door under a
// tracer (the benchmark's).
class Visit {
 public:
  Visit(const GameDir& game, const std::vector<std::string>& arguments,
        const std::map<std::string, std::string>& settings = {},
        AnsiInterpreter::Profile profile = AnsiInterpreter::Profile::DosConsole,
        const std::vector<std::string>& program = {FIZZWELL_BINARY});

  void Keys(std::string_view keys) { child_.Send(keys); }
  void Signal(int number) { child_.Signal(number); }

  // Reads the door's output until the condition holds on the screen; false
  // after 15 seconds or when the door ends first.
  bool WaitUntil(const std::function<bool()>& condition);
  bool WaitFor(const std::string& text);
  bool WaitForRow(int row, const std::string& text);
  // Answers the ANSI question with Y and the title with a key, and waits for
  // the menu's prompt.
  bool ToTheMenu();
  // Reads until the door has sent nothing for the given time.
  void ReadUntilQuiet(std::chrono::milliseconds quiet);

  std::optional<int> Finish();  // closes the keys and waits for the exit code

  std::string Row(int row) const { return screen_.Row(row); }
  bool Shows(const std::string& text) const { return screen_.Shows(text); }
  bool RowShows(int row, const std::string& text) const { return screen_.RowShows(row, text); }
  std::string Screen() const { return screen_.Text(); }
  const std::string& Output() const { return child_.Output(); }  // every byte read so far
  int Pid() const { return child_.Pid(); }
  ChildProcess& Door() { return child_; }  // for a caller on a line of its own

 private:
  void Render();

  ChildProcess child_;
  ModelTerminal screen_;
  std::size_t fed_ = 0;
};

// Plays through the season's prompts on row 19: answers each once it shows;
// a news story that breaks in meanwhile is dismissed with a key, and counted.
class SeasonPlayer {
 public:
  explicit SeasonPlayer(Visit& visit) : visit_(visit) {}
  bool Answer(const std::string& prompt, const std::string& keys);
  // From the first week's sugar to the game-end message: ten glasses bought
  // in the first week and sold at 50 cents, nothing bought after.
  bool PlayTenGlasses();
  int News() const { return news_; }

 private:
  bool NewsShown() const;

  Visit& visit_;
  int news_ = 0;
};

}  // namespace fizz::testing
