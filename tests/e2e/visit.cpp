/*
 * Runs the door as a child process and judges it by the screen its output would draw. Bytes
 * gathered by the child pass through Render into the screen model, and the waits render before
 * they ask their condition. SeasonPlayer works on top of a Visit it does not own, choosing its
 * next key by what rows 19 and 23 show.
 */
#include "e2e/visit.h"

namespace fizz::testing {

using namespace std::chrono_literals;

namespace {

std::vector<std::string> After(std::vector<std::string> program, const std::vector<std::string>& arguments) {
  program.insert(program.end(), arguments.begin(), arguments.end());
  return program;
}

}  // namespace

Visit::Visit(const GameDir& game, const std::vector<std::string>& arguments,
             const std::map<std::string, std::string>& settings, AnsiInterpreter::Profile profile,
             const std::vector<std::string>& program)
    : child_(game.dir.path(), After(program, arguments), settings), screen_(profile, ModelTerminal::Reads::Cp437, false) {}

bool Visit::WaitUntil(const std::function<bool()>& condition) {
  return child_.ReadUntil([&] { return Render(), condition(); }, 15s);
}

bool Visit::WaitFor(const std::string& text) {
  return WaitUntil([&] { return Shows(text); });
}

bool Visit::WaitForRow(int row, const std::string& text) {
  return WaitUntil([&] { return RowShows(row, text); });
}

bool Visit::ToTheMenu() {
  if (!WaitFor("Do you have ANSI.SYS installed")) return false;
  Keys("Y\r");
  if (!WaitFor("Press [ANY KEY] to continue..")) return false;
  Keys(" ");
  return WaitFor("Your choice:");
}

void Visit::ReadUntilQuiet(std::chrono::milliseconds quiet) {
  // The condition does not hold, so a pass reads until its time is up or the door ends; a pass
  // that adds no byte ends the loop.
  std::size_t before = 0;
  do {
    before = child_.Output().size();
    child_.ReadUntil([] { return false; }, quiet);
  } while (child_.Output().size() != before);
  Render();
}

std::optional<int> Visit::Finish() {
  // Closing the input first lets a door still waiting for a key meet the end of its input. The
  // last output is rendered after the exit, so the final screen can be checked.
  child_.CloseInput();
  std::optional<int> code = child_.WaitForExit(30s);
  Render();
  return code;
}

void Visit::Render() {
  const std::string& output = child_.Output();
  // Feeds just the bytes that came since the last call; feeding old ones again would repeat their
  // cursor moves and text.
  screen_.Feed(std::string_view(output).substr(fed_));
  fed_ = output.size();
}

namespace {
constexpr int kPromptRow = 19;
constexpr int kNewsPromptRow = 23;
}  // namespace

bool SeasonPlayer::Answer(const std::string& prompt, const std::string& keys) {
  for (;;) {
    if (!visit_.WaitUntil([&] { return visit_.RowShows(kPromptRow, prompt) || NewsShown(); })) return false;
    // News goes first even when the prompt shows too, since the key would otherwise go to the
    // story.
    if (!NewsShown()) break;
    ++news_;
    visit_.Keys(" ");
    // Without this wait the same story could still be on the screen at the next turn and be
    // counted twice.
    if (!visit_.WaitUntil([&] { return !NewsShown(); })) return false;
  }
  visit_.Keys(keys);
  return true;
}

bool SeasonPlayer::PlayTenGlasses() {
  for (int week = 1; week <= 4; ++week) {
    // The first week buys one of each; later a bare Enter answers the three purchase questions,
    // while the price is typed anew.
    const std::string buy = week == 1 ? "1\r" : "\r";
    if (!Answer("How much sugar do you want ($1.06 / lb.) ?", buy) ||
        !Answer("How much Fizzwell Mix do you want ($0.75 / quart) ?", buy) ||
        !Answer("How many packages of 100 cups do you want ($0.98 / package) ?", buy) ||
        !Answer("How much will you charge a glass (1-99) ?", "50\r")) {
      return false;
    }
  }
  return visit_.WaitForRow(21, "Would you like to see the High Scores Table ? ");
}

bool SeasonPlayer::NewsShown() const { return visit_.RowShows(kNewsPromptRow, "Press [ANY KEY] to continue.."); }

}  // namespace fizz::testing
