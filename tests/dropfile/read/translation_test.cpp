/*
 * Checks the conversion of foreign drop files into DOOR.SYS without touching the disk.
 * TranslationRecord turns a source file's lines into a handful of work values, and DoorSysLines
 * lays such values out as the lines of a DOOR.SYS. The source name and line count that belong to a
 * type are checked between the two.
 */
#include "dropfile/read/translation.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "dropfile/read/record_fixtures.h"
#include "support/game_dir.h"

namespace fizz {
namespace {

using testing::LinesOf;
using testing::LinesWith;

// Rows fill this by position and the members are all strings, so two swapped values in a row would
// still compile.
struct Values {
  std::string port, speed, name, city, security, minutes, graphics;
};

TEST(TranslationRecordTest, EachFormatsLinesConvertToTheDoorSysValues) {
  const struct {
    const char* name;
    DropFileType type;
    std::vector<std::string> lines;
    Values values;
  } cases[] = {
      {"SFDOORS.DAT", DropFileType::SfDoors,
       LinesWith(32, {{2, "JANE DOE"}, {5, "38400"}, {6, "2"}, {7, "45"}, {10, "TRUE"}, {11, "30"}, {32, "Springfield"}}),
       {"COM2:", "38400", "JANE DOE", "Springfield", "30", "45", "GR"}},
      {"SFDOORS.DAT y is true", DropFileType::SfDoors, LinesWith(32, {{10, "y"}}),
       {"COM:", "", "", "", "", "", "GR"}},
      {"SFDOORS.DAT FALSE", DropFileType::SfDoors, LinesWith(32, {{6, "1"}, {10, "FALSE"}}),
       {"COM1:", "", "", "", "", "", "NG"}},
      {"CURRUSER.BBS", DropFileType::CurrUser,
       LinesWith(14, {{1, "JOHN SMITH"}, {2, "50"}, {5, "Shelbyville"}, {6, "3"}, {7, "9600"}, {13, "90"}, {14, "ansi"}}),
       {"COM3:", "9600", "JOHN SMITH", "Shelbyville", "50", "90", "GR"}},
      {"CURRUSER.BBS plain", DropFileType::CurrUser, LinesWith(14, {{14, "NONE"}}), {"COM:", "", "", "", "", "", "NG"}},
      {"CALLINFO.BBS", DropFileType::CallInfo,
       LinesWith(36, {{1, "JANE DOE"}, {3, "Springfield"}, {4, "30"}, {5, "45"}, {29, "COM4"}, {31, "14400"}, {32, "TRUE"}}),
       {"COM4:", "14400", "JANE DOE", "Springfield", "30", "45", "GR"}},
      {"CALLINFO.BBS cut short", DropFileType::CallInfo, {"JANE DOE", "2400", "Springfield"},
       {":", "", "JANE DOE", "Springfield", "", "", "NG"}},
      {"CHAIN.TXT", DropFileType::ChainTxt,
       LinesWith(23, {{2, "JANE DOE"}, {11, "30"}, {14, "1"}, {16, "    2700.00"}, {20, "19200"}, {21, "2"}}),
       {"COM2:", "19200", "JANE DOE", "", "30", "45", "GR"}},
      {"CHAIN.TXT local logon", DropFileType::ChainTxt,
       LinesWith(23, {{2, "SYSOP"}, {14, "0"}, {16, "3600.00"}, {20, "KB"}, {21, "0"}}),
       {"COM0:", "0", "SYSOP", "", "", "60", "NG"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // LinesOf pads with empty lines up to the count the type asks for, so the three-line
    // CALLINFO.BBS row converts too, with its absent values empty.
    const TranslationValues work = TranslationRecord(c.type, LinesOf(c.lines, TranslationSourceLines(c.type)));
    // A bare port number gets "COM" before it and a colon after, so "2" becomes "COM2:" and an
    // empty line "COM:". CALLINFO.BBS already holds "COM4" and gets the colon alone, which leaves
    // ":" when the line is absent.
    EXPECT_EQ(work.port, c.values.port);
    EXPECT_EQ(work.speed, c.values.speed);
    EXPECT_EQ(work.name, c.values.name);
    EXPECT_EQ(work.city, c.values.city);
    EXPECT_EQ(work.security, c.values.security);
    EXPECT_EQ(work.minutes, c.values.minutes);
    EXPECT_EQ(work.graphics, c.values.graphics);
  }
}

TEST(TranslationRecordTest, ChainTxtSecondsAreReadWhole) {
  // Seconds become minutes with the remainder dropped: 3600.5 gives 60, 59 gives 0, and 99999999 /
  // 60 = 1666666.65 gives 1666666. Empty and non-numeric text passes through unchanged.
  const std::map<std::string, std::string> minutes = {
      {"    2700.00", "45"}, {"3600.5", "60"}, {"  59", "0"}, {"", ""}, {"junk", "junk"}, {"99999999.00", "1666666"}};
  for (const auto& [seconds, expected] : minutes) {
    const TranslationValues work =
        TranslationRecord(DropFileType::ChainTxt, LinesOf(LinesWith(23, {{16, seconds}}), 23));
    EXPECT_EQ(work.minutes, expected) << seconds;
  }
}

TEST(TranslationSourceTest, OnlyTheForeignTypesHaveASourceFile) {
  EXPECT_EQ(TranslationSourceName(DropFileType::CallInfo), "CALLINFO.BBS");
  EXPECT_EQ(TranslationSourceLines(DropFileType::SfDoors), 32u);
  // Types that are not translated answer with an empty source name.
  EXPECT_EQ(TranslationSourceName(DropFileType::DoorSys), "");
  EXPECT_EQ(TranslationSourceName(DropFileType::Door32), "");
}

TEST(DoorSysLinesTest, TheWorkValuesGoToTheirLinesAndTheRestAreBlank) {
  // Designated initialisers must follow the member order of TranslationValues, which has security
  // last, unlike Values above.
  const TranslationValues work{.port = "COM2:", .speed = "2400", .name = "ANN", .city = "Here",
                               .minutes = "30", .graphics = "GR", .security = "10"};
  const std::vector<std::string> lines = DoorSysLines(work, "node.cfg");
  // Checked on its own, because the loop below runs to lines.size() and would not notice blank
  // lines missing from the end.
  ASSERT_EQ(lines.size(), 31u);
  const std::map<std::size_t, std::string> set = {{1, "COM2:"}, {2, "2400"}, {3, "8"},   {4, "node.cfg"}, {5, "2400"},
                                                  {10, "ANN"},  {11, "Here"}, {15, "10"}, {19, "30"},      {20, "GR"}};
  for (std::size_t n = 1; n <= lines.size(); ++n) {
    const auto it = set.find(n);
    EXPECT_EQ(lines[n - 1], it == set.end() ? " " : it->second) << n;
  }
}

}  // namespace
}  // namespace fizz
