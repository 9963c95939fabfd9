// A save that meets a full disk: here a file-size limit (prlimit) below the
// size of the new table, the way a full file system fails the write.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "e2e/child_process.h"
#include "e2e/visit.h"

namespace fizz::testing {
namespace {

// January's table with ten long names: the door empties it for this month
// and saves, and the empty table (233 bytes) does not fit in 200.
std::string JanuaryTable() {
  std::string money;
  std::string names;
  std::string dates;
  for (int i = 0; i < 10; ++i) {
    money += " " + std::to_string(9 - i) + ".0000000000E+01\r\n";
    names += "A Player With A Long Name " + std::to_string(10 + i) + "\r\n";
    dates += "01-15-26\r\n";
  }
  return money + names + dates + "1\r\n";
}

TEST(FullDiskTest, ASaveThatDoesNotFitKeepsTheOldTableAndEndsWithTheDiskWriteError) {
  GameDir game;
  const std::string old_table = JanuaryTable();
  game.dir.Write("!FIZZ10.DAT", old_table);
  ChildProcess door(game.dir.path(), {"/usr/bin/prlimit", "--fsize=200", FIZZWELL_BINARY, "fizzwell.cfg"});
  door.Send("Y\r 4");
  const std::optional<int> code = door.WaitForExit(std::chrono::seconds(30));

  EXPECT_EQ(code, 101);
  EXPECT_EQ(game.dir.Read("!FIZZ10.DAT"), old_table);
  const std::string log = game.dir.Read("PROG_ERR.LOG");  // 167 bytes: it fits
  EXPECT_NE(log.find("Exitcode = 101"), std::string::npos) << log;
  EXPECT_NE(log.find("Disk write error"), std::string::npos) << log;
  for (const auto& entry : std::filesystem::directory_iterator(game.dir.path())) {
    EXPECT_FALSE(entry.path().filename().string().starts_with(".!FIZZ10.DAT.")) << entry.path();
  }
}

}  // namespace
}  // namespace fizz::testing
