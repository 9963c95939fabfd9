// Takes the README's pictures of the door. The door's own game runs on the
// test platform's fakes with a caller on COM1 who answers its prompts: the
// manual clock makes a week's sales take no time, and a seeded random source
// started from a fixed time of day makes every run draw the same weeks. At
// each moment worth showing the caller's screen (the door's output read
// through the BBS-client screen model) or the sysop's console (the local
// screen with its status bar) is saved as 80x25 cells, character and
// attribute, the .BIN form ansilove draws.
//
//   fizz_pictures OUTPUT_DIR   writes title.bin, menu.bin, ... into OUTPUT_DIR
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "door/door.h"
#include "door/run_visit.h"
#include "game/game.h"
#include "game/source_files.h"
#include "platform/console/ansi_interpreter.h"
#include "platform/console/console.h"
#include "platform/os/random.h"
#include "platform/platform.h"
#include "scores/score_files.h"
#include "support/fake_platform.h"
#include "support/game_dir.h"
#include "support/model_terminal.h"

namespace fizz::testing {
namespace {

using Pictures = std::map<std::string, ScreenMemory>;

constexpr std::size_t kCallerPort = 0;  // COM1
constexpr int kPromptRow = 19;
constexpr int kNewsPromptRow = 23;
constexpr const char* kAnyKey = "Press [ANY KEY] to continue..";
// Start times tried, one second apart, until a week's sales break for a news
// story; each try is a whole visit on fakes and takes milliseconds.
constexpr int kTries = 600;

enum class Screen { Caller, Sysop };

// Text on a row of the caller's screen, or anywhere for row 0.
struct Place {
  int row;
  std::string text;
};

// What the caller waits to see, which screens are then saved, and the keys
// the caller then types; a try is given up when a rejected text shows instead.
struct Step {
  Place wait;
  std::vector<std::pair<std::string, Screen>> pictures;
  std::string keys;
  std::vector<Place> rejected;
};

const std::vector<Step>& Script() {
  static const std::vector<Step> steps = {
      {{0, "Do you have ANSI.SYS installed"}, {}, "Y\r", {}},
      {{22, kAnyKey}, {{"title", Screen::Caller}}, " ", {}},
      {{0, "Your choice:"}, {{"menu", Screen::Caller}, {"status-bar", Screen::Sysop}}, "2", {}},
      {{0, "Instructions for The Fizzwell Stand"}, {{"instructions", Screen::Caller}}, " ", {}},
      {{0, "Your choice:"}, {}, "3", {}},
      {{19, kAnyKey}, {{"high-scores", Screen::Caller}}, " ", {}},
      {{0, "Your choice:"}, {}, "1", {}},
      {{kPromptRow, "How much sugar do you want"}, {}, "5\r", {}},
      {{kPromptRow, "How much Fizzwell Mix do you want"}, {}, "4\r", {}},
      {{kPromptRow, "How many packages of 100 cups"}, {}, "1\r", {}},
      {{kPromptRow, "How much will you charge a glass"}, {}, "25\r", {}},
      // A story on a later day, so the week's sales show before it.
      {{kNewsPromptRow, kAnyKey},
       {{"week", Screen::Caller}},
       "",
       {{kPromptRow, "How much sugar do you want"}, {0, "On Monday,"}}},
  };
  return steps;
}

// Last month's table is gone at a new month; this one is this month's.
std::string SampleTable() {
  HighScoreTable table;
  table.tableMonth = "2";
  const std::vector<std::pair<std::string, Cents>> scores = {
      {"Dot Matrix", 21240}, {"Hayes Smartmodem", 18705}, {"Ansi Art", 13190},
      {"Zmodem Zack", 9625},  {"Sysop Sue", 5410},        {"Baud Rate", 3175}};
  for (std::size_t i = 0; i < scores.size(); ++i) {
    table.entries[i + 1] = {scores[i].first, scores[i].second, "02-2" + std::to_string(i) + "-92"};
  }
  return HighScoreFileText(table);
}

// The caller on the fake line: reads what the door sent whenever the door
// waits for a key, and follows the script.
class ScriptedCaller {
 public:
  ScriptedCaller(FakeFossil::Port& line, const LocalConsole& console) : line_(line), console_(console) {}

  void OnIdle() {
    terminal_.Feed(std::string_view(line_.sent).substr(seen_));
    seen_ = line_.sent.size();
    const std::vector<Step>& steps = Script();
    if (Done()) return;
    const Step& step = steps[step_];
    for (const Place& place : step.rejected) {
      if (Shows(place)) line_.carrier = false;
    }
    if (!line_.carrier || !Shows(step.wait)) return;
    for (const auto& [name, screen] : step.pictures) {
      pictures_[name] = screen == Screen::Caller ? terminal_.Screen() : console_.Screen();
    }
    for (char key : step.keys) line_.inbound.push_back(static_cast<std::uint8_t>(key));
    if (++step_ == steps.size()) line_.carrier = false;  // every picture is taken
  }

  bool Done() const { return step_ == Script().size(); }
  const Pictures& Taken() const { return pictures_; }

 private:
  bool Shows(const Place& place) const {
    return place.row == 0 ? terminal_.Shows(place.text) : terminal_.RowShows(place.row, place.text);
  }

  FakeFossil::Port& line_;
  const LocalConsole& console_;
  ModelTerminal terminal_{AnsiInterpreter::Profile::BbsTerminal, ModelTerminal::Reads::Cp437, false};
  std::size_t seen_ = 0;
  std::size_t step_ = 0;
  Pictures pictures_;
};

// One visit from the given start time; the pictures, or nothing when the
// script was given up.
std::optional<Pictures> Visit(int start_second) {
  GameDir game_dir("COM1:");
  game_dir.dir.Write("!FIZZ10.DAT", SampleTable());

  FakePlatform fake;
  fake.clock.Advance(static_cast<std::int64_t>(start_second) * 1000);
  SeededRandom random;
  Platform seeded{fake.clock,  random,      fake.environment, fake.fossil,
                  *fake.console, fake.waiter, fake.signals,     fake.hardware};
  Door door(seeded);
  Game game(door, {"fizzwell", "fizzwell.cfg"});
  ScriptedCaller caller(fake.fossil.ports[kCallerPort], *fake.console);
  fake.waiter.on_idle = [&] { caller.OnIdle(); };
  RunVisit(door, SourceFileNumber, [&] { game.Run(); });
  if (!caller.Done()) return std::nullopt;
  return caller.Taken();
}

bool Save(const std::filesystem::path& file, const ScreenMemory& screen) {
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(screen.Bytes()), ScreenMemory::kBytes);
  return static_cast<bool>(out);
}

}  // namespace
}  // namespace fizz::testing

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fizz_pictures OUTPUT_DIR\n");
    return 2;
  }
  const std::filesystem::path output = std::filesystem::absolute(argv[1]);
  for (int start = 0; start < fizz::testing::kTries; ++start) {
    const std::optional<fizz::testing::Pictures> pictures = fizz::testing::Visit(start);
    if (!pictures) continue;
    for (const auto& [name, screen] : *pictures) {
      if (!fizz::testing::Save(output / (name + ".bin"), screen)) {
        std::fprintf(stderr, "fizz_pictures: cannot write %s\n", (output / (name + ".bin")).c_str());
        return 1;
      }
    }
    return 0;
  }
  std::fprintf(stderr, "fizz_pictures: no news story on a later day of the first week in %d seasons\n", fizz::testing::kTries);
  return 1;
}
