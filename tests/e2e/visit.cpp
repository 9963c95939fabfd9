#include "e2e/visit.h"

#include <filesystem>

namespace fizz::testing {

using namespace std::chrono_literals;

std::string DosLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

std::vector<std::string> SplitDosLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

std::string Config(const std::string& drop_file_dir) {
  return DosLines({"1", drop_file_dir, "DOOR.SYS", "BULLETIN.TXT", "BULLETIN.ANS"});
}

std::string DoorSys(const std::string& port) {
  return DosLines({port, "38400", "8", "1", "38400", "Y", "Y", "Y", "Y", "JANE DOE", "Springfield",
                   "000-000-0000", "000-000-0000", " ", "100", "1", "02-26-92", "3600", "60",
                   "GR", "25"});
}

std::string LargeScreenFile(std::size_t bytes, const std::string& marker) {
  std::string file;
  for (int line = 0; file.size() < bytes; ++line) {
    file += "\x1b[1;3" + std::to_string(line % 8) + "m" + std::string(90, static_cast<char>('a' + line % 26)) + "\r\n";
  }
  return file + marker + "\r\n";
}

GameDir::GameDir() {
  const std::filesystem::path data = std::filesystem::path(FIZZ_SOURCE_DIR) / "data";
  for (const char* name :
       {"!FIZZ11a.ASC", "!fizz11c.asc", "!FIZZ11b.ASC", "!fizz11.dat", "!FIZZ10.DAT"}) {
    std::filesystem::copy_file(data / name, dir.path() / name);
  }
  dir.Write("fizzwell.cfg", Config("."));
  dir.Write("DOOR.SYS", DoorSys("COM0:"));
}

namespace {

std::vector<std::string> WithBinary(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), FIZZWELL_BINARY);
  return arguments;
}

}  // namespace

Visit::Visit(const GameDir& game, const std::vector<std::string>& arguments,
             const std::map<std::string, std::string>& settings, AnsiInterpreter::Profile profile)
    : child_(game.dir.path(), WithBinary(arguments), settings), console_(screen_, profile) {}

bool Visit::WaitUntil(const std::function<bool()>& condition) {
  return child_.ReadUntil([&] { return Render(), condition(); }, 15s);
}

bool Visit::WaitFor(const std::string& text) {
  return WaitUntil([&] { return Shows(text); });
}

bool Visit::WaitForRow(int row, const std::string& text) {
  return WaitUntil([&] { return RowShows(row, text); });
}

void Visit::ReadUntilQuiet(std::chrono::milliseconds quiet) {
  std::size_t before = 0;
  do {
    before = child_.Output().size();
    child_.ReadUntil([] { return false; }, quiet);
  } while (child_.Output().size() != before);
  Render();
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

namespace {
constexpr int kPromptRow = 19;
constexpr int kNewsPromptRow = 23;
}  // namespace

bool SeasonPlayer::Answer(const std::string& prompt, const std::string& keys) {
  for (;;) {
    if (!visit_.WaitUntil([&] { return visit_.RowShows(kPromptRow, prompt) || NewsShown(); })) return false;
    if (!NewsShown()) break;
    ++news_;
    visit_.Keys(" ");
    if (!visit_.WaitUntil([&] { return !NewsShown(); })) return false;
  }
  visit_.Keys(keys);
  return true;
}

bool SeasonPlayer::NewsShown() const { return visit_.RowShows(kNewsPromptRow, "Press [ANY KEY] to continue.."); }

}  // namespace fizz::testing
