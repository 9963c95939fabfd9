#include "e2e/visit.h"

namespace fizz::testing {

using namespace std::chrono_literals;

namespace {

std::vector<std::string> WithBinary(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), FIZZWELL_BINARY);
  return arguments;
}

}  // namespace

Visit::Visit(const GameDir& game, const std::vector<std::string>& arguments,
             const std::map<std::string, std::string>& settings)
    : child_(game.dir.path(), WithBinary(arguments), settings),
      console_(screen_, AnsiInterpreter::Profile::DosConsole) {}

bool Visit::WaitUntil(const std::function<bool()>& condition) {
  return child_.ReadUntil([&] { return Render(), condition(); }, 15s);
}

bool Visit::WaitFor(const std::string& text) {
  return WaitUntil([&] { return Shows(text); });
}

bool Visit::WaitForRow(int row, const std::string& text) {
  return WaitUntil([&] { return RowShows(row, text); });
}

std::optional<int> Visit::Finish() {
  child_.CloseInput();
  std::optional<int> code = child_.WaitForExit(30s);
  Render();
  return code;
}

bool Visit::Shows(const std::string& text) const {
  for (int row = 1; row <= kScreenRows; ++row) {
    if (RowShows(row, text)) return true;
  }
  return false;
}

bool Visit::RowShows(int row, const std::string& text) const {
  return Row(row).find(text) != std::string::npos;
}

std::string Visit::Screen() const {
  std::string rows;
  for (int row = 1; row <= kScreenRows; ++row) rows += Row(row) + "\n";
  return rows;
}

void Visit::Render() {
  const std::string& output = child_.Output();
  console_.Feed(std::string_view(output).substr(fed_));
  fed_ = output.size();
}

}  // namespace fizz::testing
