/*
 * Checks how the twelve lines of a DORINFO file become a record, and how its lower-case file name
 * is formed. DorinfoWith changes one line of a base file and DorinfoRecord reads the result. Sysop
 * and caller names are each split over two lines that the record joins.
 */
#include "dropfile/read/dorinfo.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "dropfile/read/record_fixtures.h"

namespace fizz {
namespace {

using testing::ExpectRecord;
using testing::LinesOf;
using testing::RecordFields;

// Line by line: BBS, sysop first and last name, port, speed, (unused),
// caller's first and last name, city, graphics, security, minutes. A change
// at one line (from 1); "-" empties it.
std::vector<std::string> DorinfoWith(std::size_t line, std::string text) {
  std::vector<std::string> lines = {"Fizz Point", "JOHN", "SYSOP",       "COM2", "2400 BAUD,N,8,1", "",
                                    "JANE",       "DOE",  "Springfield", "1",    "30",              "45"};
  lines[line - 1] = text == "-" ? "" : std::move(text);
  return lines;
}

TEST(DorinfoRecordTest, LinesYieldTheCallerAndThePort) {
  // The speed line already carries its BAUD text and is taken as it stands. COM2 is stored as port
  // 1, counting from 0.
  const RecordFields jane = {"Jane Doe", "Springfield", "2400 BAUD,N,8,1", 45, 1, 30, false, 1};
  // Among the graphics rows only 0 gives plain text; 2 and an empty line both give ANSI.
  const struct {
    const char* name;
    std::vector<std::string> lines;
    RecordFields fields;
  } cases[] = {
      {"as written", DorinfoWith(6, "-"), jane},
      {"whole name on line 7", DorinfoWith(8, "-"), {"Jane", "Springfield", "2400 BAUD,N,8,1", 45, 1, 30, false, 1}},
      {"names proper-cased", DorinfoWith(7, "jANE-aNN"), {"Jane-Ann Doe", "Springfield", "2400 BAUD,N,8,1", 45, 1, 30, false, 1}},
      {"COM0 is local", DorinfoWith(4, "COM0"), {"Jane Doe", "Springfield", "2400 BAUD,N,8,1", 45, 1, 30, true, std::nullopt}},
      {"COM3", DorinfoWith(4, "COM3"), {"Jane Doe", "Springfield", "2400 BAUD,N,8,1", 45, 1, 30, false, 2}},
      {"no port names nothing", DorinfoWith(4, "LOCAL"),
       {"Jane Doe", "Springfield", "2400 BAUD,N,8,1", 45, 1, 30, std::nullopt, std::nullopt}},
      {"speed cut to 35", DorinfoWith(5, std::string(40, '9')),
       {"Jane Doe", "Springfield", std::string(35, '9'), 45, 1, 30, false, 1}},
      {"graphics 0 is plain", DorinfoWith(10, "0"), {"Jane Doe", "Springfield", "2400 BAUD,N,8,1", 45, 0, 30, false, 1}},
      {"graphics 2", DorinfoWith(10, "2"), jane},
      {"empty graphics", DorinfoWith(10, "-"), jane},
      {"minutes capped", DorinfoWith(12, "99999"), {"Jane Doe", "Springfield", "2400 BAUD,N,8,1", 32767, 1, 30, false, 1}},
      {"negative minutes are no count", DorinfoWith(12, "-1"),
       {"Jane Doe", "Springfield", "2400 BAUD,N,8,1", std::nullopt, 1, 30, false, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DropFileRecord record = DorinfoRecord(LinesOf(c.lines, kDorinfoLines));
    EXPECT_EQ(record.format, DropFileFormat::Dorinfo);
    // The BBS name is upper-cased, while the names of people are proper-cased: JOHN and SYSOP
    // become John Sysop.
    EXPECT_EQ(record.caller.BbsName, "FIZZ POINT");
    EXPECT_EQ(record.caller.SysopName, "John Sysop");
    ExpectRecord(record, c.fields);
  }
  // With an empty last name, no blank is left after the first one.
  EXPECT_EQ(DorinfoRecord(LinesOf(DorinfoWith(3, "-"), kDorinfoLines)).caller.SysopName, "John");
}

TEST(DorinfoFileNameTest, TheTypesNumberOrDorinfo1) {
  // A single character after DORINFO is kept, digit or letter; the two of DORINFO10 and an empty
  // name both fall back to 1.
  EXPECT_EQ(DorinfoFileName("DORINFO2.DEF"), "dorinfo2.def");
  EXPECT_EQ(DorinfoFileName("DORINFOA.DEF"), "dorinfoa.def");
  EXPECT_EQ(DorinfoFileName(""), "dorinfo1.def");
  EXPECT_EQ(DorinfoFileName("DORINFO10.DEF"), "dorinfo1.def");
}

}  // namespace
}  // namespace fizz
