/*
 * Checks how the high-score table goes to and from !FIZZ10.DAT, a text file of ten money lines,
 * ten names, ten dates and a month. Tests write a file by hand, load it with LoadHighScores or
 * LoadAndCheckMonth, and compare the table in memory and the files left on disk. Loading accepts
 * loose input such as LF line ends, short files and stray blanks, while saving produces one fixed
 * form. The start-up tests also follow damaged tables, which are copied to a .BAD or .BA1 to .BA9
 * name and logged before the readable scores are saved over the original.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "scores/high_scores.h"
#include "scores/score_files.h"
#include "scores/scores_fixture.h"

namespace fizz::testing {
namespace {

// Seventeen characters like the other amounts: the leading blank stands where a minus sign would
// go.
const std::string kZeroLine = " 0.0000000000E+00";

// A table file with the given money lines, names and month; dates and the
// lines not given are empty.
std::string TableFile(const std::vector<std::string>& money, const std::vector<std::string>& names,
                      const std::string& month) {
  // Gives 31 lines: ten of money, ten names, ten dates and the month. Money not given becomes "0"
  // and not an empty line, because an empty money line counts as unreadable.
  std::string text;
  for (std::size_t i = 0; i < 10; ++i) text += (i < money.size() ? money[i] : "0") + "\r\n";
  for (std::size_t i = 0; i < 10; ++i) text += (i < names.size() ? names[i] : "") + "\r\n";
  for (std::size_t i = 0; i < 10; ++i) text += "\r\n";
  return text + month + "\r\n";
}

// Amounts are cents, the text is in dollars: 12345 is 123.45 and so 1.2345 with exponent +02, and
// 5 cents is 5.0 with exponent -02. A negative amount keeps the width, since its minus replaces
// the leading blank.
TEST(ScientificMoneyTest, WritesSeventeenCharacters) {
  const std::vector<std::pair<Cents, std::string>> cases = {
      {12345, " 1.2345000000E+02"}, {0, kZeroLine},           {1000, " 1.0000000000E+01"},
      {5, " 5.0000000000E-02"},     {-350, "-3.5000000000E+00"}, {9876543, " 9.8765430000E+04"},
      {815, " 8.1500000000E+00"},   {1, " 1.0000000000E-02"},
  };
  for (const auto& [money, expected] : cases) {
    EXPECT_EQ(ScientificMoney(money), expected) << money;
  }
}

TEST(HighScoreFileTest, ReadsPlainDecimalsAndWritesTheScientificForm) {
  ScoresFixture f;
  // A long name must come through load and save uncut.
  const std::string long_name(255, 'n');
  // LF line ends, as a sysop editing on Linux leaves them.
  f.dir.Write("!FIZZ10.DAT",
              "150\n12.5\n1E1\n0\n0\n0\n0\n0\n0\n0\n"
              "Jane Doe\nBob\n" + long_name + "\n\n\n\n\n\n\n\n"
              "02-03-92\n02-04-92\n02-05-92\n\n\n\n\n\n\n\n"
              "2\n");

  f.table = LoadHighScores(f.out);
  const auto& e = f.table.entries;
  // Dollars in the file become cents in the table: 12.5 gives 1250 and 1E1 gives 1000.
  EXPECT_EQ(e[1].money, 15000);
  EXPECT_EQ(e[2].money, 1250);
  EXPECT_EQ(e[3].money, 1000);
  EXPECT_EQ(e[2].name, "Bob");
  EXPECT_EQ(e[3].name, long_name);
  EXPECT_EQ(e[3].date, "02-05-92");
  EXPECT_EQ(f.table.tableMonth, "2");

  // Saving does not keep the form that was read: the amounts turn scientific and the LF line ends
  // turn into CR LF.
  SaveHighScores(f.out, f.table);
  std::string expected = DosLines({" 1.5000000000E+02", " 1.2500000000E+01", " 1.0000000000E+01"});
  for (int i = 4; i <= 10; ++i) expected += kZeroLine + "\r\n";
  expected += DosLines({"Jane Doe", "Bob", long_name, "", "", "", "", "", "", ""});
  expected += DosLines({"02-03-92", "02-04-92", "02-05-92", "", "", "", "", "", "", ""});
  expected += "2\r\n";
  EXPECT_EQ(f.dir.Read("!FIZZ10.DAT"), expected);
}

struct OddFileCase {
  const char* name;
  std::string content;
  Cents money1;
  Cents money2;
  std::string name1;
  std::string month;

  // GoogleTest finds this by its name and signature and uses it to print the parameter, so a
  // failure shows the case name instead of the raw members.
  friend void PrintTo(const OddFileCase& c, std::ostream* os) { *os << c.name; }
};

class OddFileTest : public ::testing::TestWithParam<OddFileCase> {};

TEST_P(OddFileTest, ReadsWithoutError) {
  const OddFileCase& c = GetParam();
  ScoresFixture f;
  f.table.entries[3] = {"stale", 9900, "01-01-92"};
  f.dir.Write("!FIZZ10.DAT", c.content);

  f.table = LoadHighScores(f.out);

  const auto& e = f.table.entries;
  EXPECT_EQ(e[1].money, c.money1);
  EXPECT_EQ(e[2].money, c.money2);
  EXPECT_EQ(e[1].name, c.name1);
  EXPECT_EQ(f.table.tableMonth, c.month);
  // The whole table is replaced, entries the file does not reach included.
  EXPECT_EQ(e[3].name, "");
  EXPECT_EQ(e[3].date, "");
}

// In the Ctrl-Z case the literal is split after \x1a because a hex escape takes in as many hex
// digits as follow, and the 99 would become part of it. That 99 lies behind the end mark, so entry
// 2 stays at 0. With bare carriage returns, "Jane" is the eleventh line and so the first name, and
// "1" on the first line reads as 100 cents. Of the escape sequences only the control byte goes;
// the printable rest, such as "[2J", stays in the name.
INSTANTIATE_TEST_SUITE_P(
    HighScoreFile, OddFileTest,
    ::testing::Values(
        OddFileCase{"Empty", "", 0, 0, "", ""},
        OddFileCase{"OnlyTwoMoneyLines", "150\r\n12.5\r\n", 15000, 1250, "", ""},
        OddFileCase{"CtrlZEndsTheFile", "150\r\n\x1a" "99\r\n", 15000, 0, "", ""},
        OddFileCase{"CarriageReturnLineEnds", "1\r2\r3\r4\r5\r6\r7\r8\r9\r10\rJane\r", 100,
                    200, "Jane", ""},
        OddFileCase{"ControlCharactersInANameAreDropped",
                    TableFile({"150"}, {"Jane\x1B[2J\x1B[5;1H Doe"}, "2"), 15000, 0, "Jane[2J[5;1H Doe",
                    "2"},
        OddFileCase{"BlanksAroundANumber", " 150 \r\n\t7\r\n", 15000, 700, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A money line that is not a number leaves its entry empty and the others
// read, each line where it is in the file.
TEST(HighScoreFileTest, MoneyLinesThatAreNoNumberAreNamedAndTheirEntriesLeftEmpty) {
  ScoresFixture f;
  f.dir.Write("!FIZZ10.DAT", TableFile({"150", "lots", "", "12.5", "1E999", "1,50"}, {"A", "B", "C", "D", "E", "F"}, "2"));

  f.table = LoadHighScores(f.out);

  // Line numbers count from 1 and so match the entry numbers. "lots", the empty line, the
  // out-of-range 1E999 and "1,50" with its comma are refused, and the names on those entries are
  // dropped too, though they could be read.
  EXPECT_EQ(f.table.unreadableLines, (std::vector<int>{2, 3, 5, 6}));
  const auto& e = f.table.entries;
  EXPECT_EQ(e[1].name, "A");
  EXPECT_EQ(e[4].name, "D");
  EXPECT_EQ(e[4].money, 1250);
  for (const int i : {2, 3, 5, 6}) EXPECT_EQ(e[i].name, "") << i;
  EXPECT_EQ(f.table.tableMonth, "2");
}

TEST(HighScoreFileTest, MissingFileShowsTheSharingMessageAndEndsWithReason12) {
  ScoresFixture f;

  EXPECT_EQ(ExitReasonOf([&] { LoadAndCheckMonth(f.door, f.out, f.table, f.today); }), 12);
  const std::string message =
      "File Sharing error occured while accessing file \"!FIZZ10.DAT\",\r\n"
      "or file may not be found. ";
  EXPECT_NE(f.LocalOutput().find(message), std::string::npos)
      << f.LocalOutput();
  // A missing table ends the visit and must not be replaced by a new empty one.
  EXPECT_FALSE(f.dir.Exists("!FIZZ10.DAT"));
}

// The first lines of a DOS text file, as a file cut mid-way holds them.
std::string FirstLines(const std::string& text, int lines) {
  // Each round moves end just past the next CR LF: for "150\r\n12.5\r\n" it becomes 5, then 11.
  // The text must hold at least the given number of lines, since npos + 2 would wrap round to 1.
  std::size_t end = 0;
  for (int i = 0; i < lines; ++i) end = text.find("\r\n", end) + 2;
  return text.substr(0, end);
}

const std::string kJanesTable = TableFile({"150", "12.5"}, {"Jane Doe", "Bob"}, "3");

// What start-up makes of a table file: kept as it is, emptied for a new month,
// or, when it cannot be read whole, kept aside and its readable scores saved
// whole as this month's.
struct TableShapeCase {
  // saved is both the expected return value of LoadAndCheckMonth and whether the file was
  // rewritten. A table kept aside is also saved, but a new month or an empty file is saved without
  // a copy.
  const char* name;
  std::string content;
  std::string today;
  std::string first_name_after;
  Cents first_money_after;
  bool saved;
  bool kept_aside;

  friend void PrintTo(const TableShapeCase& c, std::ostream* os) { *os << c.name; }
};

class TableShapeTest : public ::testing::TestWithParam<TableShapeCase> {};

TEST_P(TableShapeTest, StartUpKeepsEveryScoreItCanRead) {
  const TableShapeCase& c = GetParam();
  ScoresFixture f;
  f.door.state.LineNumber = "1";
  f.today.month = c.today;
  f.dir.Write("!FIZZ10.DAT", c.content);

  EXPECT_EQ(LoadAndCheckMonth(f.door, f.out, f.table, f.today), c.saved) << "says whether it saved";

  // The month in memory is today's in its plain form, even where the file says "03" or " 3".
  EXPECT_EQ(f.table.tableMonth, c.today);
  EXPECT_EQ(f.table.entries[1].name, c.first_name_after);
  EXPECT_EQ(f.table.entries[1].money, c.first_money_after);
  // When nothing was saved the file must be untouched byte for byte, so an odd spelling of the
  // month stays in it.
  EXPECT_EQ(f.dir.Read("!FIZZ10.DAT"), c.saved ? HighScoreFileText(f.table) : c.content);
  // These two stop the test on a mismatch, so the reads below do not run on files that are not
  // there.
  ASSERT_EQ(f.dir.Exists("!FIZZ10.BAD"), c.kept_aside);
  ASSERT_EQ(f.dir.Exists("PROG_ERR.LOG"), c.kept_aside);
  if (c.kept_aside) {
    EXPECT_EQ(f.dir.Read("!FIZZ10.BAD"), c.content);
    const std::string log = f.dir.Read("PROG_ERR.LOG");
    EXPECT_NE(log.find("\r\nHigh-score table kept aside\r\nNode : 1\r\n"
                       "!FIZZ10.DAT could not be read whole"),
              std::string::npos)
        << log;
  }
}

// Blanks and a leading zero do not make a month different. Any other valid month empties the
// table, even a higher one: 12 against 1 is a new year. A blank, "March" or 13 is damage and not a
// new month, so the scores survive. The cuts keep 20 lines (money and names), 11 (money and the
// first name) and 2 (two amounts); in the last case entry 1 keeps its 15000 without a name.
INSTANTIATE_TEST_SUITE_P(
    HighScoreFile, TableShapeTest,
    ::testing::Values(
        TableShapeCase{"SameMonth", kJanesTable, "3", "Jane Doe", 15000, false, false},
        TableShapeCase{"LeadingZero", TableFile({"150"}, {"Jane Doe"}, "03"), "3", "Jane Doe",
                       15000, false, false},
        TableShapeCase{"LeadingSpace", TableFile({"150"}, {"Jane Doe"}, " 3"), "3", "Jane Doe",
                       15000, false, false},
        TableShapeCase{"TrailingSpace", TableFile({"150"}, {"Jane Doe"}, "12 "), "12", "Jane Doe",
                       15000, false, false},
        TableShapeCase{"BlanksAround", TableFile({"150"}, {"Jane Doe"}, " \t3 "), "3", "Jane Doe",
                       15000, false, false},
        TableShapeCase{"NewMonth", TableFile({"150"}, {"Jane Doe"}, "2"), "3", "", 0, true, false},
        TableShapeCase{"NewYear", TableFile({"150"}, {"Jane Doe"}, "12"), "1", "", 0, true, false},
        TableShapeCase{"EmptyFileIsANewTable", "", "3", "", 0, true, false},
        TableShapeCase{"BlankMonthLine", TableFile({"150"}, {"Jane Doe"}, ""), "3", "Jane Doe",
                       15000, true, true},
        TableShapeCase{"JunkMonthLine", TableFile({"150"}, {"Jane Doe"}, "March"), "3",
                       "Jane Doe", 15000, true, true},
        TableShapeCase{"NoSuchMonth", TableFile({"150"}, {"Jane Doe"}, "13"), "3", "Jane Doe",
                       15000, true, true},
        TableShapeCase{"CutAfterTheNames", FirstLines(kJanesTable, 20), "3", "Jane Doe", 15000,
                       true, true},
        TableShapeCase{"CutInTheNames", FirstLines(kJanesTable, 11), "3", "Jane Doe", 15000, true,
                       true},
        TableShapeCase{"CutInTheMoneyLines", FirstLines(kJanesTable, 2), "3", "", 15000, true,
                       true},
        TableShapeCase{"MoneyLineNotANumber", TableFile({"150", "abc"}, {"Jane Doe", "Bob"}, "3"), "3",
                       "Jane Doe", 15000, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Each damaged table takes the next free name; with all ten taken, the
// oldest copy gives way, then the next oldest.
TEST(HighScoreFileTest, KeptAsideCopiesAreNeverReplacedWhileANameIsFree) {
  ScoresFixture f;
  // The name expected at each round: .BAD, then .BA1 to .BA9, then round again to .BAD and .BA1.
  const std::vector<std::string> names = {"!FIZZ10.BAD", "!FIZZ10.BA1", "!FIZZ10.BA2", "!FIZZ10.BA3",
                                          "!FIZZ10.BA4", "!FIZZ10.BA5", "!FIZZ10.BA6", "!FIZZ10.BA7",
                                          "!FIZZ10.BA8", "!FIZZ10.BA9", "!FIZZ10.BAD", "!FIZZ10.BA1"};
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The number in the second money line makes it unreadable and also marks the copy, so the test
    // can tell which round a file came from.
    const std::string damaged = TableFile({"150", "bad " + std::to_string(i)}, {"Jane Doe"}, "3");
    f.dir.Write("!FIZZ10.DAT", damaged);
    LoadAndCheckMonth(f.door, f.out, f.table, f.today);
    EXPECT_EQ(f.dir.Read(names[i]), damaged) << i;
    if (i + 1 < names.size()) {
      // For the first nine rounds the next name must still be free. Once all ten are taken, the
      // check is that no eleventh name appears.
      EXPECT_FALSE(f.dir.Exists(i < 9 ? names[i + 1] : "!FIZZ10.BA10")) << i;
    }
  }
  // Rounds 10 and 11 replaced .BAD and .BA1, so .BA2 must still hold the copy from round 2.
  EXPECT_EQ(f.dir.Read("!FIZZ10.BA2"), TableFile({"150", "bad 2"}, {"Jane Doe"}, "3"));
  EXPECT_NE(f.dir.Read("PROG_ERR.LOG").find("it is kept as !FIZZ10.BA1\r\n"), std::string::npos);
}

TEST(HighScoreFileTest, TableThatCannotBeKeptAsideIsNotReplaced) {
  ScoresFixture f;
  const std::string content = FirstLines(kJanesTable, 20);
  f.dir.Write("!FIZZ10.DAT", content);
  // Every name a copy could take is a directory.
  std::filesystem::create_directory(f.dir.path() / "!FIZZ10.BAD");
  for (int i = 1; i <= 9; ++i) std::filesystem::create_directory(f.dir.path() / ("!FIZZ10.BA" + std::to_string(i)));

  // The copy has to succeed before the table is saved. With no name to copy to, run-time error 5
  // is raised and the damaged file, the one place its scores exist, stays as it was.
  EXPECT_EQ(RunTimeErrorOf([&] { LoadAndCheckMonth(f.door, f.out, f.table, f.today); }), 5);
  EXPECT_EQ(f.dir.Read("!FIZZ10.DAT"), content);
}

}  // namespace
}  // namespace fizz::testing
