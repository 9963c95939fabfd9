/*
 * Runs the start-up steps against real files: a configuration names a foreign drop file, the run
 * writes a door.sys beside it, and the caller is read into the door's state. The table test checks
 * both ends of that path, the written lines and the resulting caller. The remaining tests cover
 * the seconds conversion, an older door.sys in the way, an empty directory setting and a door.sys
 * that cannot be written.
 */
#include "dropfile/translations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/game_output.h"
#include "door/door.h"
#include "dropfile/detect_drop_file.h"
#include "dropfile/drop_fixtures.h"
#include "dropfile/get_dorinfo.h"
#include "support/door_fixture.h"
#include "support/scratch_dir.h"

namespace fizz {
namespace {

using testing::Caller;
using testing::DoorFixture;
using testing::DosLines;
using testing::ExpectCaller;
using testing::LinesWith;
using testing::Logged;
using testing::ScratchDir;
using testing::SplitDosLines;

// Filled by position in the rows below, so the order of the members matters.
struct DoorSysValues {
  std::string port, speed, name, city, security, minutes, graphics;
};

// The 31 lines WriteDoorSys must write for the configuration "node.cfg".
std::vector<std::string> WrittenDoorSys(const DoorSysValues& v) {
  std::vector<std::string> lines(31, " ");
  lines[0] = v.port;
  lines[1] = v.speed;
  lines[2] = "8";
  lines[3] = "node.cfg";
  lines[4] = v.speed;
  lines[9] = v.name;
  lines[10] = v.city;
  lines[14] = v.security;
  lines[18] = v.minutes;
  lines[19] = v.graphics;
  return lines;
}

// The start-up's steps, as the game runs them.
struct Translation {
  // Members are built in the order they are declared, so f must stay before out, whose constructor
  // takes f.door.
  DoorFixture f;
  GameOutput out{f.door};
  DropFileSetup setup;

  void Run() {
    // DetectDropFile has to run first: it fills setup, from which GetDorinfo takes the directory
    // and type name. The braces hold the program's name and its one argument, the configuration
    // file.
    DetectDropFile(f.door, out, {"fizzwell", "node.cfg"}, setup);
    GetDorinfo(f.door, f.door.state.DropFileNode, setup.dropFileDir, setup.typeName);
  }
};

struct TranslationCase {
  const char* name;
  const char* type;       // configuration line 3
  const char* file_name;  // as the BBS wrote it into node2/
  std::string source;
  // What is written and what is read back are stated apart because the reader changes values:
  // "JANE DOE" is written as it came and read as "Jane Doe", and "COM2:" becomes port 1. "COM1:"
  // and "COM0:" both give port 0; only the local flag tells them apart.
  DoorSysValues door_sys;
  Caller caller;
};

TEST(TranslationTest, EachFormatWritesItsDoorSysAndYieldsTheCaller) {
  const TranslationCase cases[] = {
      {"SFDOORS.DAT", "SFDOORS.DAT", "SFDOORS.DAT",
       DosLines(LinesWith(32, {{2, "JANE DOE"}, {5, "38400"}, {6, "2"}, {7, "45"}, {10, "TRUE"}, {11, "30"},
                            {32, "Springfield"}})),
       {"COM2:", "38400", "JANE DOE", "Springfield", "30", "45", "GR"},
       {"Jane Doe", "Springfield", "38400 BAUD,N,8,1", 1, false, 45, 1, 30}},
      {"sfdoors.dat, LF, True, a local logon", "sfdoors.dat", "sfdoors.dat",
       DosLines(LinesWith(32, {{2, "Ann Lee"}, {5, "0"}, {6, "0"}, {7, " 20 "}, {10, "True"}, {11, "10"}}), "\n"),
       {"COM0:", "0", "Ann Lee", "", "10", "20", "GR"},
       {"Ann Lee", "", "0 BAUD,N,8,1", 0, true, 20, 1, 10}},
      {"SFDOORS.DAT FALSE", "SFDOORS.DAT", "sfdoors.dat",
       DosLines(LinesWith(32, {{2, "ANN"}, {6, "1"}, {7, "20"}, {10, "FALSE"}})),
       {"COM1:", "", "ANN", "", "", "20", "NG"},
       {"Ann", "", " BAUD,N,8,1", 0, false, 20, 0, 0}},
      {"CURRUSER.BBS", "curruser.bbs", "curruser.bbs",
       DosLines(LinesWith(14, {{1, "JOHN SMITH"}, {2, "50"}, {5, "Shelbyville"}, {6, "3"}, {7, "9600"}, {13, "90"},
                            {14, "ANSI"}}), "\n"),
       {"COM3:", "9600", "JOHN SMITH", "Shelbyville", "50", "90", "GR"},
       {"John Smith", "Shelbyville", "9600 BAUD,N,8,1", 2, false, 90, 1, 50}},
      {"CURRUSER.BBS plain", "CURRUSER.BBS", "CURRUSER.BBS",
       DosLines(LinesWith(14, {{1, "JOHN"}, {6, "1"}, {13, "5"}, {14, "NONE"}})),
       {"COM1:", "", "JOHN", "", "", "5", "NG"},
       {"John", "", " BAUD,N,8,1", 0, false, 5, 0, 0}},
      {"CALLINFO.BBS", "CALLINFO.BBS", "callinfo.bbs",
       DosLines(LinesWith(36, {{1, "JANE DOE"}, {3, "Springfield"}, {4, "30"}, {5, "45"}, {29, "COM4"},
                            {31, "14400"}, {32, "TRUE"}})),
       {"COM4:", "14400", "JANE DOE", "Springfield", "30", "45", "GR"},
       {"Jane Doe", "Springfield", "14400 BAUD,N,8,1", 3, false, 45, 1, 30}},
      // Not a COM name: no port in the written file, which its 31 lines still
      // make the long layout, so the caller is local.
      {"CALLINFO.BBS without a COM name", "CALLINFO.BBS", "CALLINFO.BBS",
       DosLines(LinesWith(36, {{1, "JANE DOE"}, {4, "30"}, {5, "45"}, {29, "LOCAL"}, {32, "1"}})),
       {"LOCAL:", "", "JANE DOE", "", "30", "45", "GR"},
       {"Jane Doe", "", " BAUD,N,8,1", 0, true, 45, 1, 30}},
      {"CALLINFO.BBS cut short", "CALLINFO.BBS", "CALLINFO.BBS", DosLines({"JANE DOE", "2400", "Springfield"}),
       {":", "", "JANE DOE", "Springfield", "", "", "NG"},
       {"Jane Doe", "Springfield", " BAUD,N,8,1", 0, true, 5, 0, 0}},
      {"CHAIN.TXT", "Chain.Txt", "chain.txt",
       DosLines(LinesWith(23, {{2, "JANE DOE"}, {11, "30"}, {14, "1"}, {16, "    2700.00"}, {20, "19200"},
                            {21, "2"}}), "\n"),
       {"COM2:", "19200", "JANE DOE", "", "30", "45", "GR"},
       {"Jane Doe", "", "19200 BAUD,N,8,1", 1, false, 45, 1, 30}},
      {"CHAIN.TXT local logon", "CHAIN.TXT", "CHAIN.TXT",
       DosLines(LinesWith(23, {{2, "SYSOP"}, {11, "255"}, {14, "0"}, {16, "3600.00"}, {20, "KB"}, {21, "0"}})),
       {"COM0:", "0", "SYSOP", "", "255", "60", "NG"},
       {"Sysop", "", "0 BAUD,N,8,1", 0, true, 60, 0, 255}},
  };
  for (const TranslationCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A directory for each row keeps one row's door.sys from being found by the next. It is
    // declared before t, so it outlives the door that works in it.
    ScratchDir dir;
    // The first line is the node number, which comes back as LineNumber below; the second is the
    // directory and the third the type.
    dir.Write("node.cfg", DosLines({"2", "node2", c.type, "NONE", "NONE"}));
    // The name on disk may differ in case from the configured type: "Chain.Txt" finds chain.txt.
    dir.Write(std::string("node2/") + c.file_name, c.source);
    Translation t;
    t.Run();
    // Compares the whole file, so the blank lines and their number count as much as the values.
    EXPECT_EQ(SplitDosLines(dir.Read("node2/door.sys")), WrittenDoorSys(c.door_sys));
    ExpectCaller(t.f.door.state, c.caller);
    EXPECT_EQ(t.f.door.state.LineNumber, "2");
  }
}

// Follows the minutes one step further than the written file, to the caller's TimeLeft. The two
// differ at the edges: 99999999 seconds are written as 1666666 but held as 32767, and empty or
// junk text is written unchanged and gives 5 minutes. A true 0, from 59 seconds, stays 0.
TEST(TranslationTest, ChainTxtSecondsAreReadWhole) {
  const struct {
    const char* seconds;
    const char* minutes;  // DOOR.SYS line 19
    int time_left;
  } cases[] = {
      {"    2700.00", "45", 45}, {"3600.5", "60", 60},   {"900.00", "15", 15},     {"  59", "0", 0},
      {"", "", 5},             {"junk", "junk", 5},    {"40000.00", "666", 666}, {"99999999.00", "1666666", 32767},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    ScratchDir dir;
    dir.Write("node.cfg", DosLines({"1", "", "CHAIN.TXT"}));
    dir.Write("CHAIN.TXT", DosLines(LinesWith(23, {{2, "ANN"}, {16, c.seconds}, {21, "1"}})));
    Translation t;
    t.Run();
    EXPECT_EQ(SplitDosLines(dir.Read("door.sys"))[18], c.minutes);
    EXPECT_EQ(t.f.door.state.TimeLeft, c.time_left);
  }
}

// Linux boards write several formats at once, lower-case names included: the
// translation replaces their door.sys whole and the reader reads exactly it.
TEST(TranslationTest, ReplacesTheDoorSysBesideItWholeAndLogsThePaths) {
  ScratchDir dir;
  // The directory ends in a slash here, yet the logged paths below must show only one.
  dir.Write("node.cfg", DosLines({"2", "node2/", "SFDOORS.DAT"}));
  dir.Write("node2/sfdoors.dat", DosLines(LinesWith(32, {{2, "JANE DOE"}, {6, "1"}, {7, "45"}})));
  // A readable file with another caller's name and fewer lines: were it read instead of the
  // translation, or only partly overwritten, the checks below would show it.
  dir.Write("node2/door.sys", DosLines(LinesWith(21, {{1, "COM1:"}, {10, "SOMEONE ELSE"}, {19, "1"}})));
  Translation t;
  // Set before Run, because the log lines compared below are written during it.
  t.f.door.state.DebugLogOn = true;
  t.Run();
  EXPECT_EQ(t.f.door.state.UserName, "Jane Doe");
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path() / "node2")) {
    left.push_back(entry.path().filename().string());
  }
  // directory_iterator gives no fixed order, so the names are sorted before comparing.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"door.sys", "sfdoors.dat"})) << "no second DOOR.SYS, no temporary";
  // The whole log is compared, so wording and order both matter: the source is looked for,
  // translated and written, and only then is door.sys looked for and read.
  EXPECT_EQ(dir.Read("KV_Debug.Log"),
            Logged("Looking for node2/SFDOORS.DAT") + Logged("Translating SFDOORS.DAT into a Door.Sys") +
                Logged("Wrote node2/door.sys") + Logged("Looking for node2/door.sys") +
                Logged("Door.Sys is a GAP/PCBoard Style") + Logged("Succesfully read Door.Sys") +
                Logged("GetDorinfo completed successfully!"));
}

TEST(TranslationTest, EmptyDirectoryIsTheCurrentOne) {
  ScratchDir dir;
  dir.Write("node.cfg", DosLines({"1", "", "CURRUSER.BBS"}));
  dir.Write("CURRUSER.BBS", DosLines(LinesWith(14, {{1, "ANN"}, {6, "1"}, {13, "30"}})));
  Translation t;
  t.Run();
  // With no directory the name must stay relative; a separator put before it would point to the
  // root of the file system.
  EXPECT_TRUE(dir.Exists("door.sys"));
  EXPECT_EQ(t.f.door.state.UserName, "Ann");
}

TEST(TranslationTest, DoorSysThatCannotBeWrittenIsARunTimeError) {
  ScratchDir dir;
  dir.Write("node.cfg", DosLines({"1", "", "CURRUSER.BBS"}));
  dir.Write("CURRUSER.BBS", DosLines(LinesWith(14, {{1, "ANN"}})));
  // A directory of the same name stands where the file should go, so it cannot be opened for
  // writing.
  std::filesystem::create_directory(dir.path() / "door.sys");
  Translation t;
  // The error must leave Run as an exception, not end in a start with default caller values.
  EXPECT_THROW(t.Run(), RunTimeError);
}

}  // namespace
}  // namespace fizz
