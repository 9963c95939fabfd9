#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "scores/high_scores.h"
#include "scores/score_files.h"
#include "scores/scores_fixture.h"

namespace fizz::testing {
namespace {

const std::string kZeroLine = " 0.0000000000E+00";

// A table file with the given money lines, names and month; dates and the
// lines not given are empty.
std::string TableFile(const std::vector<std::string>& money, const std::vector<std::string>& names,
                      const std::string& month) {
  std::string text;
  for (std::size_t i = 0; i < 10; ++i) text += (i < money.size() ? money[i] : "0") + "\r\n";
  for (std::size_t i = 0; i < 10; ++i) text += (i < names.size() ? names[i] : "") + "\r\n";
  for (std::size_t i = 0; i < 10; ++i) text += "\r\n";
  return text + month + "\r\n";
}

TEST(ScientificMoneyTest, WritesSeventeenCharacters) {
  const std::vector<std::pair<double, std::string>> cases = {
      {123.45, " 1.2345000000E+02"}, {0, kZeroLine},          {-0.0, kZeroLine},
      {10, " 1.0000000000E+01"},     {0.05, " 5.0000000000E-02"}, {-3.5, "-3.5000000000E+00"},
      {98765.4321, " 9.8765432100E+04"},
  };
  for (const auto& [money, expected] : cases) {
    EXPECT_EQ(ScientificMoney(money), expected) << money;
  }
}

TEST(HighScoreFileTest, ReadsPlainDecimalsAndWritesTheScientificForm) {
  ScoresFixture f;
  const std::string long_name(255, 'n');
  // LF line ends, as a sysop editing on Linux leaves them.
  f.dir.Write("!FIZZ10.DAT",
              "150\n12.5\n1E1\n0\n0\n0\n0\n0\n0\n0\n"
              "Jane Doe\nBob\n" + long_name + "\n\n\n\n\n\n\n\n"
              "02-03-92\n02-04-92\n02-05-92\n\n\n\n\n\n\n\n"
              "2\n");

  f.table = LoadHighScores(f.out);
  const auto& e = f.table.entries;
  EXPECT_DOUBLE_EQ(e[1].money, 150);
  EXPECT_DOUBLE_EQ(e[2].money, 12.5);
  EXPECT_DOUBLE_EQ(e[3].money, 10);
  EXPECT_EQ(e[2].name, "Bob");
  EXPECT_EQ(e[3].name, long_name);
  EXPECT_EQ(e[3].date, "02-05-92");
  EXPECT_EQ(f.table.tableMonth, "2");

  SaveHighScores(f.out, f.table);
  std::string expected = CrLfLines({" 1.5000000000E+02", " 1.2500000000E+01", " 1.0000000000E+01"});
  for (int i = 4; i <= 10; ++i) expected += kZeroLine + "\r\n";
  expected += CrLfLines({"Jane Doe", "Bob", long_name, "", "", "", "", "", "", ""});
  expected += CrLfLines({"02-03-92", "02-04-92", "02-05-92", "", "", "", "", "", "", ""});
  expected += "2\r\n";
  EXPECT_EQ(f.dir.Read("!FIZZ10.DAT"), expected);
}

struct OddFileCase {
  const char* name;
  std::string content;
  double money1;
  double money2;
  std::string name1;
  std::string month;

  friend void PrintTo(const OddFileCase& c, std::ostream* os) { *os << c.name; }
};

class OddFileTest : public ::testing::TestWithParam<OddFileCase> {};

TEST_P(OddFileTest, ReadsWithoutError) {
  const OddFileCase& c = GetParam();
  ScoresFixture f;
  f.table.entries[3] = {"stale", 99, "01-01-92"};
  f.dir.Write("!FIZZ10.DAT", c.content);

  f.table = LoadHighScores(f.out);

  const auto& e = f.table.entries;
  EXPECT_DOUBLE_EQ(e[1].money, c.money1);
  EXPECT_DOUBLE_EQ(e[2].money, c.money2);
  EXPECT_EQ(e[1].name, c.name1);
  EXPECT_EQ(f.table.tableMonth, c.month);
  // The whole table is replaced, entries the file does not reach included.
  EXPECT_EQ(e[3].name, "");
  EXPECT_EQ(e[3].date, "");
}

INSTANTIATE_TEST_SUITE_P(
    HighScoreFile, OddFileTest,
    ::testing::Values(
        OddFileCase{"Empty", "", 0, 0, "", ""},
        OddFileCase{"OnlyTwoMoneyLines", "150\r\n12.5\r\n", 150, 12.5, "", ""},
        OddFileCase{"CtrlZEndsTheFile", "150\r\n\x1a" "99\r\n", 150, 0, "", ""},
        OddFileCase{"CarriageReturnLineEnds", "1\r2\r3\r4\r5\r6\r7\r8\r9\r10\rJane\r", 1, 2,
                    "Jane", ""},
        // A number skips blank lines before it, so the lines after it move up.
        OddFileCase{"BlankLinesBeforeANumber", "\r\n\r\n150\r\n7\r\n", 150, 7, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HighScoreFileTest, BadMoneyLineIsRunTimeError106AndChangesNothing) {
  ScoresFixture f;
  const std::string content = TableFile({"150", "lots"}, {"Jane Doe", "Bob"}, "2");
  f.dir.Write("!FIZZ10.DAT", content);
  f.table.entries[1] = {"Before", 5, "02-01-92"};

  EXPECT_EQ(RunTimeErrorOf([&] { f.table = LoadHighScores(f.out); }), 106);
  EXPECT_EQ(f.table.entries[1].name, "Before");
  EXPECT_EQ(f.dir.Read("!FIZZ10.DAT"), content);
}

TEST(HighScoreFileTest, MissingFileShowsTheSharingMessageAndEndsWithReasonZero) {
  ScoresFixture f;

  EXPECT_EQ(ExitReasonOf([&] { LoadAndCheckMonth(f.door, f.out, f.table, f.today); }), 0);
  const std::string message =
      "File Sharing error occured while accessing file \"!FIZZ10.DAT\",\r\n"
      "or file may not be found. ";
  EXPECT_NE(f.LocalOutput().find(message), std::string::npos)
      << f.LocalOutput();
  EXPECT_FALSE(f.dir.Exists("!FIZZ10.DAT"));
}

struct MonthCase {
  const char* name;
  std::string file_month;
  std::string today;
  bool resets;

  friend void PrintTo(const MonthCase& c, std::ostream* os) { *os << c.name; }
};

class TableMonthTest : public ::testing::TestWithParam<MonthCase> {};

TEST_P(TableMonthTest, EmptiesAndSavesOnlyWhenTheMonthNumberDiffers) {
  const MonthCase& c = GetParam();
  ScoresFixture f;
  f.today.month = c.today;
  const std::string content = TableFile({"150"}, {"Jane Doe"}, c.file_month);
  f.dir.Write("!FIZZ10.DAT", content);

  LoadAndCheckMonth(f.door, f.out, f.table, f.today);

  EXPECT_EQ(f.table.tableMonth, c.today);
  if (c.resets) {
    EXPECT_EQ(f.table.entries[1].name, "");
    EXPECT_DOUBLE_EQ(f.table.entries[1].money, 0);
    std::string emptied;
    for (int i = 0; i < 10; ++i) emptied += kZeroLine + "\r\n";
    for (int i = 0; i < 20; ++i) emptied += "\r\n";
    emptied += c.today + "\r\n";
    EXPECT_EQ(f.dir.Read("!FIZZ10.DAT"), emptied);
  } else {
    EXPECT_EQ(f.table.entries[1].name, "Jane Doe");
    EXPECT_EQ(f.dir.Read("!FIZZ10.DAT"), content);
  }
}

INSTANTIATE_TEST_SUITE_P(HighScoreFile, TableMonthTest,
                         ::testing::Values(MonthCase{"SameMonth", "3", "3", false},
                                           MonthCase{"LeadingZero", "03", "3", false},
                                           MonthCase{"LeadingSpace", " 3", "3", false},
                                           MonthCase{"NewMonth", "2", "3", true},
                                           MonthCase{"NewYear", "12", "1", true},
                                           MonthCase{"EmptyMonthLine", "", "3", true},
                                           MonthCase{"NotANumber", "March", "3", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fizz::testing
