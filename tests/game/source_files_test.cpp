#include "game/source_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace fizz {
namespace {

// A logged fault address names its file by number, so a file keeps its
// number when renamed and the numbers never move.
TEST(SourceFileNumberTest, FilesKeepTheirNumbers) {
  const struct {
    const char* path;
    std::uint16_t number;
  } cases[] = {
      {"main.cpp", 1},
      {"game/entry.cpp", 2},
      {"exit/exit_reasons.cpp", 10},
      {"door/error_log.cpp", 11},
      {"door/debug_log.cpp", 12},
      {"door/run_visit.cpp", 14},
      {"scores/table_lock.cpp", 22},
      {"door/show_file.cpp", 23},
      {"/home/sysop/fizzwell/src/door/show_file.cpp", 23},
      {"game/game.cpp", 0},
      {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(SourceFileNumber(c.path), c.number) << c.path;
}

// The files under src/ that raise a run-time error: those that call the
// raising function, make one to raise later (RunTimeErrorHere) or throw one,
// or take the place where they are for a fault address.
// Default arguments are left out (they take their caller's place), and so are
// the two functions' own definitions.
std::vector<std::string> FilesRaisingRunTimeErrors() {
  namespace fs = std::filesystem;
  static const std::regex kRaises(R"re(\b(RaiseRunTimeError|RunTimeErrorHere)\s*\(|\bthrow\s+RunTimeError\b|(^|[^=\s])\s*std::source_location::current\(\))re");
  static const std::regex kDefinition(R"re(\bvoid\s+RaiseRunTimeError\s*\(|\bRunTimeError\s+RunTimeErrorHere\s*\()re");
  const fs::path src = fs::path(FIZZ_SOURCE_DIR) / "src";
  std::vector<std::string> raising;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(src)) {
    if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h") continue;
    std::ifstream in(entry.path());
    std::string line;
    bool raises = false;
    while (std::getline(in, line)) {
      if (std::regex_search(line, kDefinition)) break;
      raises = raises || std::regex_search(line, kRaises);
    }
    if (raises) raising.push_back(fs::relative(entry.path(), src).generic_string());
  }
  return raising;
}

// A file missing from the table would log its faults in segment 0, where no
// sysop could find them.
TEST(SourceFileNumberTest, EveryFileThatRaisesARunTimeErrorHasANumber) {
  const std::vector<std::string> raising = FilesRaisingRunTimeErrors();
  for (const char* known : {"door/show_file.cpp", "door/run_visit.cpp", "scores/high_score_file.cpp",
                            "dropfile/drop_lines.cpp"}) {
    EXPECT_NE(std::find(raising.begin(), raising.end(), known), raising.end()) << known << " is not found raising";
  }
  for (const std::string& file : raising) EXPECT_NE(SourceFileNumber(file), 0) << file << " has no number";
}

}  // namespace
}  // namespace fizz
