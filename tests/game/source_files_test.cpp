#include "game/source_files.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace fizz
