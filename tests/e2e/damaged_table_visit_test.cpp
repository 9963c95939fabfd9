// A high-score table with a money line that is not a number: the visit keeps
// the file aside, shows and saves the scores it could read, and ends normally.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <ctime>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/visit.h"

namespace fizz::testing {
namespace {

// The month the door stamps the table with, as it reads the clock.
std::string ThisMonth() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return std::to_string(local.tm_mon + 1);
}

// Jane Doe's $150.00 on line 1, Bob's line 2 as given.
std::string TableWithSecondLine(const std::string& line2) {
  std::vector<std::string> lines(31);
  lines[0] = "150";
  lines[1] = line2;
  for (int i = 2; i < 10; ++i) lines[static_cast<std::size_t>(i)] = "0";
  lines[10] = "Jane Doe";
  lines[11] = "Bob";
  lines[20] = "12-01-26";
  lines[21] = "12-02-26";
  lines[30] = ThisMonth();
  return DosLines(lines);
}

// Shows the table, then quits.
std::optional<int> VisitShowingTheTable(GameDir& game, std::string& screen) {
  Visit visit(game, {"fizzwell.cfg"});
  visit.Keys("Y\r 3");
  EXPECT_TRUE(visit.WaitFor("Jane Doe")) << visit.Screen();
  screen = visit.Screen();
  visit.Keys(" 4");
  return visit.Finish();
}

struct BadLineCase {
  const char* name;
  std::string line;

  friend void PrintTo(const BadLineCase& c, std::ostream* os) { *os << c.name; }
};

class DamagedTableVisit : public ::testing::TestWithParam<BadLineCase> {};

TEST_P(DamagedTableVisit, KeepsTheFileAsideAndPlaysOnWithTheReadableScores) {
  GameDir game;
  const std::string damaged = TableWithSecondLine(GetParam().line);
  game.dir.Write("!FIZZ10.DAT", damaged);

  std::string screen;
  EXPECT_EQ(VisitShowingTheTable(game, screen), 0) << screen;
  EXPECT_NE(screen.find("150.00"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("Bob"), std::string::npos) << screen;
  EXPECT_EQ(game.dir.Read("!FIZZ10.BAD"), damaged);
  const std::vector<std::string> saved = SplitDosLines(game.dir.Read("!FIZZ10.DAT"));
  ASSERT_EQ(saved.size(), 31u);
  EXPECT_EQ(saved[0], " 1.5000000000E+02");
  EXPECT_EQ(saved[1], " 0.0000000000E+00");
  EXPECT_EQ(saved[10], "Jane Doe");
  EXPECT_EQ(saved[11], "");
  const std::string log = game.dir.Read("PROG_ERR.LOG");
  EXPECT_NE(log.find("High-score table kept aside\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("!FIZZ10.DAT could not be read whole (line 2 is not a number); it is kept as !FIZZ10.BAD\r\n"),
            std::string::npos)
      << log;
}

INSTANTIATE_TEST_SUITE_P(Tables, DamagedTableVisit,
                         ::testing::Values(BadLineCase{"Letters", "abc"}, BadLineCase{"Empty", ""},
                                           BadLineCase{"TooLarge", "1E999"}, BadLineCase{"DecimalComma", "1,50"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A table damaged again later is kept under the next free name: the scores
// kept aside the first time are still there.
TEST(DamagedTableVisit, ASecondDamagedTableTakesTheNextFreeName) {
  GameDir game;
  const std::string first = TableWithSecondLine("abc");
  const std::string second = TableWithSecondLine("xyz");
  std::string screen;
  game.dir.Write("!FIZZ10.DAT", first);
  EXPECT_EQ(VisitShowingTheTable(game, screen), 0) << screen;
  game.dir.Write("!FIZZ10.DAT", second);
  EXPECT_EQ(VisitShowingTheTable(game, screen), 0) << screen;

  EXPECT_EQ(game.dir.Read("!FIZZ10.BAD"), first);
  EXPECT_EQ(game.dir.Read("!FIZZ10.BA1"), second);
  EXPECT_NE(game.dir.Read("PROG_ERR.LOG").find("it is kept as !FIZZ10.BA1\r\n"), std::string::npos);
}

// In a group-writable game directory (nodes as users of one group) a copy
// kept aside is group-writable, so another node's user can replace it when
// its turn as the oldest comes.
TEST(DamagedTableVisit, ACopyKeptAsideInAGroupWritableDirectoryIsGroupWritable) {
  GameDir game;
  ASSERT_EQ(chmod(game.dir.path().c_str(), 02775), 0);
  game.dir.Write("!FIZZ10.DAT", TableWithSecondLine("abc"));
  std::string screen;
  EXPECT_EQ(VisitShowingTheTable(game, screen), 0) << screen;
  struct stat st {};
  ASSERT_EQ(stat((game.dir.path() / "!FIZZ10.BAD").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0020, 0020u);
}

}  // namespace
}  // namespace fizz::testing
