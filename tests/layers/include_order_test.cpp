// The layer order, checked on the tree: no file reaches, through its includes,
// a header of a layer above its own or of another folder on its own level.
// The per-layer libraries catch an upward call; this catches an upward
// include that calls nothing yet (a type, an inline function). Beside it: only
// the platform includes system headers, and only the game takes a Game.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace fizz {
namespace {

namespace fs = std::filesystem;

struct Layer {
  std::string_view folder;
  int level;
};

// Bottom up. Folders on one level may not use each other. The platform
// stands in wings (platform/<wing>/), and what uses several of them in
// platform/ itself. The drop-file readers (dropfile/read/) stand beside the
// door: lines in, records out, they build without it.
constexpr Layer kLayers[] = {
    {"platform/os", 0}, {"platform/console", 1}, {"platform/line", 1}, {"platform/fossil", 2},
    {"platform", 3},    {"door", 4},             {"dropfile/read", 4}, {"common", 5},
    {"dropfile", 6},    {"exit", 6},             {"scores", 6},        {"league", 7},
    {"game", 8},        {"main", 9},
};

// Lower layers a layer may not use all the same: the driver stands on the
// line and the OS only.
constexpr struct {
  std::string_view folder;
  std::string_view lower;
} kKeptApart[] = {{"platform/fossil", "platform/console"}};

std::optional<Layer> LayerNamed(std::string_view folder) {
  for (const Layer& layer : kLayers) {
    if (layer.folder == folder) return layer;
  }
  return std::nullopt;
}

// The programs beside the door that run its code whole, as main.cpp does.
constexpr std::string_view kPrograms[] = {"fuzz", "tools", "bench"};

// The layer a file belongs to, by its path from the top of the tree:
// src/<layer>/..., src/platform/<wing>/..., src/dropfile/read/...,
// src/main.cpp, tests/<layer>/...,
// and the end-to-end tests
// and the other programs with main. The test support library's own sources
// are platform level; its headers have no layer of their own and are judged
// by what they reach.
std::optional<Layer> LayerOf(std::string_view path) {
  const fs::path p(path);
  auto part = p.begin();
  if (part == p.end()) return std::nullopt;
  const std::string top = part->string();
  for (std::string_view program : kPrograms) {
    if (top == program) return LayerNamed("main");
  }
  if (++part == p.end()) return std::nullopt;
  const std::string folder = part->string();
  // A layer in a subfolder of another (src/platform/os/...,
  // src/dropfile/read/..., tests/dropfile/read/...) goes by the subfolder.
  if ((top == "src" || top == "tests") && std::next(part) != p.end() && std::next(part, 2) != p.end()) {
    if (const std::optional<Layer> sub = LayerNamed(folder + "/" + std::next(part)->string())) return sub;
  }
  if (top == "src") return LayerNamed(folder == "main.cpp" ? "main" : folder);
  if (top != "tests") return std::nullopt;
  if (folder == "e2e") return LayerNamed("main");
  if (folder == "support" && p.extension() == ".cpp") return LayerNamed("platform");
  return LayerNamed(folder);
}

// Whether a file may include (directly or not) the header, both given by
// their paths from the top of the tree.
bool MayInclude(std::string_view file, std::string_view header) {
  const std::optional<Layer> own = LayerOf(file);
  const std::optional<Layer> used = LayerOf(header);
  if (!own || !used) return true;
  if (own->folder == used->folder) return true;
  for (const auto& apart : kKeptApart) {
    if (apart.folder == own->folder && apart.lower == used->folder) return false;
  }
  return used->level < own->level;
}

TEST(IncludeOrderTest, EachLayerUsesOnlyItsOwnAndTheLowerOnes) {
  const struct {
    std::string_view file;
    std::string_view header;
    bool allowed;
  } cases[] = {
      {"src/door/door.h", "src/platform/platform.h", true},
      {"src/door/input.cpp", "src/platform/line/line.h", true},
      {"src/platform/input_waiter.cpp", "src/platform/console/console.h", true},
      {"src/platform/input_waiter.cpp", "src/platform/fossil/fossil.h", true},
      {"src/platform/command_line.cpp", "src/door/door.h", false},
      {"src/platform/os/files.cpp", "src/platform/os/ascii.h", true},
      {"src/platform/os/files.cpp", "src/platform/console/console.h", false},
      {"src/platform/os/clock.h", "src/platform/line/line.h", false},
      {"src/platform/os/signals.cpp", "src/platform/fossil/fossil.h", false},
      {"src/platform/os/clock.cpp", "src/platform/platform.h", false},
      {"src/platform/console/console.cpp", "src/platform/os/cp437.h", true},
      {"src/platform/console/console.cpp", "src/platform/line/line.h", false},
      {"src/platform/console/key_decoder.h", "src/platform/fossil/fossil.h", false},
      {"src/platform/console/console.h", "src/platform/input_waiter.h", false},
      {"src/platform/line/open_line.cpp", "src/platform/os/environment.h", true},
      {"src/platform/line/caller_charset.cpp", "src/platform/console/screen_memory.h", false},
      {"src/platform/line/line.h", "src/platform/fossil/fossil.h", false},
      {"src/platform/line/line_setting.cpp", "src/platform/command_line.h", false},
      {"src/platform/fossil/virtual_fossil.cpp", "src/platform/line/open_line.h", true},
      {"src/platform/fossil/virtual_fossil.cpp", "src/platform/os/descriptor_wait.h", true},
      {"src/platform/fossil/virtual_fossil.cpp", "src/platform/console/console.h", false},
      {"src/platform/fossil/fossil.h", "src/platform/platform.h", false},
      {"src/platform/fossil/fossil.h", "src/door/door.h", false},
      {"src/door/door.h", "src/door/program_end.h", true},
      {"src/door/door.h", "src/common/today.h", false},
      {"src/door/run_visit.cpp", "src/game/source_files.h", false},
      {"src/common/game_output.cpp", "src/door/door.h", true},
      {"src/scores/ranking.cpp", "src/common/game_output.h", true},
      {"src/scores/ranking.cpp", "src/game/game.h", false},
      {"src/scores/bulletins.cpp", "src/dropfile/config.h", false},
      {"src/dropfile/config.h", "src/scores/high_score_table.h", false},
      {"src/exit/game_exit.cpp", "src/scores/high_scores.h", false},
      {"src/dropfile/read/dorinfo.cpp", "src/platform/os/ascii.h", true},
      {"src/dropfile/read/door_sys.cpp", "src/door/door.h", false},
      {"src/dropfile/read/door32.h", "src/dropfile/reading.h", false},
      {"src/dropfile/read/translation.cpp", "src/common/game_output.h", false},
      {"src/door/door.h", "src/dropfile/read/drop_file_record.h", false},
      {"src/dropfile/get_dorinfo.cpp", "src/dropfile/read/door32.h", true},
      {"tests/dropfile/read/door32_test.cpp", "src/dropfile/read/door32.h", true},
      {"tests/dropfile/read/door32_test.cpp", "src/door/door.h", false},
      {"src/game/game.cpp", "src/scores/high_scores.h", true},
      {"src/game/game.h", "src/main.cpp", false},
      {"src/main.cpp", "src/game/game.h", true},
      {"tests/platform/files_test.cpp", "src/door/door.h", false},
      {"tests/platform/files_test.cpp", "tests/support/fakes.h", true},
      {"tests/support/fakes.cpp", "src/door/door.h", false},
      {"tests/door/input_test.cpp", "src/door/door.h", true},
      {"tests/scores/ranking_test.cpp", "src/game/game.h", false},
      {"tests/scores/ranking_test.cpp", "tests/game/season_fixture.h", false},
      {"tests/game/entry_test.cpp", "tests/scores/scores_fixture.h", true},
      {"tests/e2e/visit_test.cpp", "src/game/source_files.h", true},
      {"fuzz/door_sys.cpp", "src/game/game.h", true},
      {"tests/game/entry_test.cpp", "tests/e2e/visit.h", false},
      {"src/game/game.cpp", "tools/pictures.cpp", false},
      {"src/league/packet.cpp", "src/scores/high_score_table.h", true},
      {"src/league/packet.cpp", "src/game/game.h", false},
      {"src/scores/ranking.cpp", "src/league/packet.h", false},
      {"src/game/menu.cpp", "src/league/league.h", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MayInclude(c.file, c.header), c.allowed) << c.file << " -> " << c.header;
  }
}

const fs::path kTop = FIZZ_SOURCE_DIR;

// The quoted includes of a file, found under src/ or tests/ as the build's
// include paths find them; others (system headers) are left out.
std::vector<std::string> ReadIncludes(const std::string& file) {
  static const std::regex kInclude(R"re(^\s*#\s*include\s*"([^"]+)")re");
  std::vector<std::string> found;
  std::ifstream in(kTop / file);
  std::string line;
  std::smatch match;
  while (std::getline(in, line)) {
    if (!std::regex_search(line, match, kInclude)) continue;
    for (std::string_view root : {"src", "tests"}) {
      const fs::path candidate = fs::path(root) / match[1].str();
      if (fs::exists(kTop / candidate)) {
        found.push_back(candidate.generic_string());
        break;
      }
    }
  }
  return found;
}

// As ReadIncludes, each file read once: the walks from every file of the tree
// pass through the same headers again and again.
const std::vector<std::string>& IncludedFiles(const std::string& file) {
  static std::map<std::string, std::vector<std::string>> known;
  auto it = known.find(file);
  if (it == known.end()) it = known.emplace(file, ReadIncludes(file)).first;
  return it->second;
}

// Every header the file reaches that it may not, with the header it was
// reached through.
std::vector<std::string> Violations(const std::string& file) {
  std::vector<std::string> violations;
  std::set<std::string> seen;
  std::vector<std::string> pending{file};
  while (!pending.empty()) {
    const std::string current = pending.back();
    pending.pop_back();
    for (const std::string& header : IncludedFiles(current)) {
      if (!seen.insert(header).second) continue;
      if (!MayInclude(file, header)) violations.push_back(file + " reaches " + header + " (in " + current + ")");
      pending.push_back(header);
    }
  }
  return violations;
}

// Every C++ file of the tree, by its path from the top.
std::vector<std::string> SourceFiles() {
  std::vector<std::string> files;
  for (std::string_view root : {"src", "tests", "fuzz", "tools", "bench"}) {
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(kTop / root)) {
      const fs::path& path = entry.path();
      if (path.extension() != ".cpp" && path.extension() != ".h") continue;
      files.push_back(fs::relative(path, kTop).generic_string());
    }
  }
  return files;
}

TEST(IncludeOrderTest, TheWalkFindsTheIncludes) {
  const std::vector<std::string> door = IncludedFiles("src/door/door.h");
  EXPECT_NE(std::find(door.begin(), door.end(), "src/platform/platform.h"), door.end());
  const std::vector<std::string> test = IncludedFiles("tests/dropfile/door32_test.cpp");
  EXPECT_NE(std::find(test.begin(), test.end(), "tests/support/door_fixture.h"), test.end());
}

// A folder of its own that the table does not know would escape the check.
TEST(IncludeOrderTest, EveryFolderHasALayer) {
  for (const std::string& file : SourceFiles()) {
    if (file.starts_with("tests/support/") || file.starts_with("tests/layers/")) continue;
    EXPECT_TRUE(LayerOf(file).has_value()) << file << " is in no layer";
  }
}

TEST(IncludeOrderTest, NoFileReachesALayerAboveItsOwn) {
  const std::vector<std::string> files = SourceFiles();
  EXPECT_GT(files.size(), 100u) << "the sources under " << kTop;
  for (const std::string& file : files) {
    for (const std::string& violation : Violations(file)) ADD_FAILURE() << violation;
  }
}

// A file and its header as one: "a includes b" for either of a's files.
std::string Unit(const std::string& file) { return fs::path(file).replace_extension().generic_string(); }

// A cycle among the units reachable from `unit`, as the units on it, or
// nothing: a header and its source stand for one file, so a circle of calls
// between two files shows as a circle of includes.
std::vector<std::string> CycleFrom(const std::string& unit, const std::map<std::string, std::set<std::string>>& uses,
                                   std::map<std::string, int>& state, std::vector<std::string>& path) {
  state[unit] = 1;  // on the path
  path.push_back(unit);
  if (auto it = uses.find(unit); it != uses.end()) {
    for (const std::string& used : it->second) {
      if (state[used] == 1) {
        std::vector<std::string> cycle(std::find(path.begin(), path.end(), used), path.end());
        cycle.push_back(used);
        return cycle;
      }
      if (state[used] == 0) {
        std::vector<std::string> cycle = CycleFrom(used, uses, state, path);
        if (!cycle.empty()) return cycle;
      }
    }
  }
  path.pop_back();
  state[unit] = 2;  // done, no cycle through it
  return {};
}

std::vector<std::string> IncludeCycle(const std::vector<std::string>& files) {
  std::map<std::string, std::set<std::string>> uses;
  for (const std::string& file : files) {
    for (const std::string& header : IncludedFiles(file)) {
      if (Unit(header) != Unit(file)) uses[Unit(file)].insert(Unit(header));
    }
  }
  std::map<std::string, int> state;
  std::vector<std::string> path;
  for (const auto& [unit, used] : uses) {
    if (state[unit] != 0) continue;
    std::vector<std::string> cycle = CycleFrom(unit, uses, state, path);
    if (!cycle.empty()) return cycle;
  }
  return {};
}

TEST(IncludeOrderTest, TheCycleCheckFindsACycle) {
  EXPECT_EQ(Unit("src/platform/line/open_line.cpp"), "src/platform/line/open_line");
  std::map<std::string, std::set<std::string>> uses{{"a", {"b"}}, {"b", {"c"}}, {"c", {"a"}}, {"d", {"a"}}};
  std::map<std::string, int> state;
  std::vector<std::string> path;
  EXPECT_EQ(CycleFrom("d", uses, state, path), (std::vector<std::string>{"a", "b", "c", "a"}));
  uses["c"].clear();
  state.clear();
  path.clear();
  EXPECT_TRUE(CycleFrom("d", uses, state, path).empty());
}

// Within the platform the files use each other one way only.
TEST(IncludeOrderTest, NoIncludeCycleAmongThePlatformsFiles) {
  std::vector<std::string> platform;
  for (const std::string& file : SourceFiles()) {
    if (file.starts_with("src/platform/")) platform.push_back(file);
  }
  EXPECT_GT(platform.size(), 50u);
  std::string shown;
  for (const std::string& unit : IncludeCycle(platform)) shown += " -> " + unit;
  EXPECT_TRUE(shown.empty()) << "a cycle:" << shown;
}

// No line of the program's sources under src/, but those of the files
// allowed, matches the pattern.
void ExpectNoLineUnderSrcMatches(const std::regex& pattern, const std::function<bool(const std::string&)>& allowed) {
  for (const std::string& file : SourceFiles()) {
    if (!file.starts_with("src/") || allowed(file)) continue;
    std::ifstream in(kTop / file);
    std::string line;
    while (std::getline(in, line)) EXPECT_FALSE(std::regex_search(line, pattern)) << file << ": " << line;
  }
}

// Only the platform talks to the operating system; the layers above it run
// on its interfaces, so the tests can give them fakes.
TEST(IncludeOrderTest, OnlyThePlatformIncludesSystemHeaders) {
  static const std::regex kSystemHeader(
      R"re(^\s*#\s*include\s*<(unistd\.h|fcntl\.h|poll\.h|termios\.h|pty\.h|dirent\.h|netdb\.h|signal\.h|csignal|pthread\.h|libtelnet\.h|sodium\.h|(n?curses|ncursesw/).*|(sys|arpa|netinet)/.*)>)re");
  ExpectNoLineUnderSrcMatches(kSystemHeader, [](const std::string& file) { return file.starts_with("src/platform/"); });
}

// The game hands each subsystem what it uses, never itself.
TEST(IncludeOrderTest, OnlyTheGameTakesTheWholeGame) {
  static const std::regex kWholeGame(R"re(\bGame\s*[&*])re");
  ExpectNoLineUnderSrcMatches(kWholeGame, [](const std::string& file) {
    return file.starts_with("src/game/") || file == "src/main.cpp";
  });
}

}  // namespace
}  // namespace fizz
