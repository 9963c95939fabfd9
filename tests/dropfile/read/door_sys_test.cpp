/*
 * Checks how a DOOR.SYS file becomes a record in either of two layouts. The first line and the
 * number of lines settle the layout, and the layout settles which line holds the name, port, speed
 * and minutes. In GAP/PCBoard files the first line names the port, in RemoteAccess files it is the
 * caller's name. The three tests cover the whole conversion, the choice of layout and the search
 * for a port in turn.
 */
#include "dropfile/read/door_sys.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "dropfile/read/record_fixtures.h"
#include "support/game_dir.h"

namespace fizz {
namespace {

using testing::ExpectRecord;
using testing::LinesOf;
using testing::LinesWith;
using testing::RecordFields;

// Keyed by line number from 1: port, speed, name, city, security, minutes and graphics. JaneWith
// changes a copy, so rows do not affect each other.
const std::map<std::size_t, std::string> kJane = {{1, "COM2:"}, {5, "2400"}, {10, "JANE DOE"}, {11, "Springfield"},
                                                  {15, "30"},   {19, "45"},  {20, "GR"}};

std::vector<std::string> Gap(const std::map<std::size_t, std::string>& text) { return LinesWith(21, text); }

std::vector<std::string> JaneWith(std::size_t line, std::string text) {
  std::map<std::size_t, std::string> lines = kJane;
  lines[line] = std::move(text);
  return Gap(lines);
}

TEST(DoorSysRecordTest, LinesYieldTheCallerAndThePortInEitherLayout) {
  // The text has 38 characters: three words of ten and one of five, with blanks between. The first
  // 35 end after EF, which proper-casing turns into Ef.
  const std::string name36 = "ABCDEFGHIJ KLMNOPQRST UVWXYZABCD EFGHI";
  // In order: name, city, speed text, minutes, ANSI, security, local and port. COM2 is stored as
  // port 1, counting from 0.
  const RecordFields jane = {"Jane Doe", "Springfield", "2400 BAUD,N,8,1", 45, 1, 30, false, 1};
  const struct {
    const char* name;
    std::vector<std::string> lines;
    RecordFields fields;
  } cases[] = {
      {"GAP/PCBoard", Gap(kJane), jane},
      {"COM0: is local, the port left", JaneWith(1, "COM0:"),
       {"Jane Doe", "Springfield", "2400 BAUD,N,8,1", 45, 1, 30, true, std::nullopt}},
      {"no port names nothing", JaneWith(1, "LOCAL:"),
       {"Jane Doe", "Springfield", "2400 BAUD,N,8,1", 45, 1, 30, std::nullopt, std::nullopt}},
      {"NG is plain", JaneWith(20, "NG"), {"Jane Doe", "Springfield", "2400 BAUD,N,8,1", 45, 0, 30, false, 1}},
      {"gr is plain", JaneWith(20, "gr"), {"Jane Doe", "Springfield", "2400 BAUD,N,8,1", 45, 0, 30, false, 1}},
      {"GR begins it", JaneWith(20, "GRAPH"), jane},
      {"trailing blank on minutes", JaneWith(19, "60 "), {"Jane Doe", "Springfield", "2400 BAUD,N,8,1", 60, 1, 30, false, 1}},
      {"blanks around security", JaneWith(15, " 30 "), jane},
      {"leading blanks are fine", JaneWith(19, "   60"),
       {"Jane Doe", "Springfield", "2400 BAUD,N,8,1", 60, 1, 30, false, 1}},
      {"65535 minutes are not minus one", JaneWith(19, "65535"),
       {"Jane Doe", "Springfield", "2400 BAUD,N,8,1", 32767, 1, 30, false, 1}},
      {"99999 minutes", JaneWith(19, "99999"), {"Jane Doe", "Springfield", "2400 BAUD,N,8,1", 32767, 1, 30, false, 1}},
      {"speed 300", JaneWith(5, "300"), {"Jane Doe", "Springfield", "300 BAUD,N,8,1", 45, 1, 30, false, 1}},
      {"RemoteAccess NG", LinesWith(6, {{1, "ANN"}, {2, "1"}, {4, "10"}, {5, "NG"}}),
       {"Ann", "Unknown", " BAUD,N,8,1", 10, 0, 0, false, 1}},
      {"minutes beyond 16 bits are capped", JaneWith(19, "65596"),
       {"Jane Doe", "Springfield", "2400 BAUD,N,8,1", 32767, 1, 30, false, 1}},
      {"negative minutes are no count", JaneWith(19, "-10"),
       {"Jane Doe", "Springfield", "2400 BAUD,N,8,1", std::nullopt, 1, 30, false, 1}},
      {"security beyond 16 bits is capped", JaneWith(15, "70000"),
       {"Jane Doe", "Springfield", "2400 BAUD,N,8,1", 45, 1, 65535, false, 1}},
      {"port without its colon", JaneWith(1, "COM1"), {"Jane Doe", "Springfield", "2400 BAUD,N,8,1", 45, 1, 30, false, 0}},
      {"52 lines are the long layout", [] {
         std::vector<std::string> lines = LinesWith(52, kJane);
         lines[0] = "COM2";
         return lines;
       }(), jane},
      {"name cut to 35", JaneWith(10, name36),
       {"Abcdefghij Klmnopqrst Uvwxyzabcd Ef", "Springfield", "2400 BAUD,N,8,1", 45, 1, 30, false, 1}},
      {"short file reads empty lines", LinesWith(3, {{1, "COM3:"}}), {"", "", " BAUD,N,8,1", std::nullopt, 0, 0, false, 2}},
      {"RemoteAccess", LinesWith(6, {{1, "JOHN SMITH-JONES"}, {2, "2"}, {3, "9600"}, {4, "30"}, {5, "GR"}}),
       {"John Smith-Jones", "Unknown", "9600 BAUD,N,8,1", 30, 1, 0, false, 2}},
      {"RemoteAccess port 0 is local", LinesWith(6, {{1, "ANN"}, {2, "0"}, {3, "0"}, {4, "10"}, {5, "G"}}),
       {"Ann", "Unknown", "0 BAUD,N,8,1", 10, 1, 0, true, 0}},
      {"RemoteAccess port 257 is its low byte", LinesWith(6, {{1, "ANN"}, {2, "257"}, {4, "10"}}),
       {"Ann", "Unknown", " BAUD,N,8,1", 10, 0, 0, false, 1}},
      {"four characters are RemoteAccess", LinesWith(6, {{1, "COM1"}, {2, "1"}, {4, "20"}}),
       {"Com1", "Unknown", " BAUD,N,8,1", 20, 0, 0, false, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DropFileRecord record = DoorSysRecord(LinesOf(c.lines, kDoorSysLines));
    EXPECT_EQ(record.caller.BbsName, "BBS");
    EXPECT_EQ(record.caller.SysopName, "Sysop");
    EXPECT_EQ(record.caller.Node, std::nullopt);
    EXPECT_EQ(record.door32.has_value(), false);
    ExpectRecord(record, c.fields);
  }
}

// From 20 lines up the count overrides the first line: COM1 means RemoteAccess with 19 lines and
// GAP/PCBoard with 20. Below that only the colon's place matters, so ABCD: qualifies and COM10:,
// with its colon sixth, does not.
TEST(DoorSysLayoutTest, TwentyLinesOrAColonInFifthPlaceMeanGapPcBoard) {
  const struct {
    const char* line;
    std::size_t lines;
    DoorSysLayout layout;
  } cases[] = {
      {"COM1:", 6, DoorSysLayout::GapPcBoard},         {"COM0:19200", 6, DoorSysLayout::GapPcBoard},
      {"ABCD:", 6, DoorSysLayout::GapPcBoard},         {"COM1", 6, DoorSysLayout::RemoteAccess},
      {"", 6, DoorSysLayout::RemoteAccess},            {"COM10:", 6, DoorSysLayout::RemoteAccess},
      {"JOHN SMITH", 6, DoorSysLayout::RemoteAccess},  {"COM1", 19, DoorSysLayout::RemoteAccess},
      {"COM1", 20, DoorSysLayout::GapPcBoard},         {"COM0", 21, DoorSysLayout::GapPcBoard},
      {"", 21, DoorSysLayout::GapPcBoard},
  };
  for (const auto& c : cases) EXPECT_EQ(DoorSysLayoutOf(c.line, c.lines), c.layout) << c.line << " " << c.lines;
}

TEST(PortFromLineTest, FirstPortOfTheSearchOrderDecides) {
  const struct {
    const char* line;
    std::optional<bool> local;
    std::optional<int> com_port;
    // Holds the number of a port such as COM5, in which case local and com_port stay empty. The
    // default lets the other rows leave it out.
    std::optional<int> absent_port = std::nullopt;
  } cases[] = {
      {"COM0:", true, std::nullopt},  // local; the port is left as it was
      {"COM1:", false, 0},
      {"COM2:", false, 1},
      {"COM3:", false, 2},
      {"COM4:", false, 3},
      {"port COM3: fast", false, 2},
      {"COM2:COM1:", false, 1},  // the first port named decides
      {"COM3:COM0:", false, 2},
      {"COM1", false, 0},  // some writers leave the colon off
      {"COM0", true, std::nullopt},
      {"COM5:", std::nullopt, std::nullopt, 5},  // a port the door has no line for
      {"COM10:", std::nullopt, std::nullopt, 10},  // not COM1
      {"COM19", std::nullopt, std::nullopt, 19},
      {"COMX COM2:", false, 1},
      {"com1:", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
  };
  // The leftmost port wins, not the lowest, and its digits are read whole, so COM10: is 10. A COM
  // without a number is passed over and the search goes on; lower case does not match.
  for (const auto& c : cases) {
    const PortRecord port = PortFromLine(c.line);
    EXPECT_EQ(port.LocalMode, c.local) << c.line;
    EXPECT_EQ(port.ComPort, c.com_port) << c.line;
    EXPECT_EQ(port.absentPort, c.absent_port) << c.line;
  }
}

}  // namespace
}  // namespace fizz
