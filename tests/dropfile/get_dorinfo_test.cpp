#include "dropfile/get_dorinfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "door/door.h"
#include "door/program_end.h"
#include "dropfile/drop_fixtures.h"
#include "support/door_fixture.h"
#include "support/scratch_dir.h"

namespace fizz {
namespace {

using testing::Caller;
using testing::DoorFixture;
using testing::DosLines;
using testing::ExpectCaller;
using testing::LinesWith;
using testing::ScratchDir;

// A drop file of the given number of lines, empty except those given.
std::string DropFile(std::size_t lines, const std::map<std::size_t, std::string>& text,
                     std::string_view end = "\r\n") {
  return DosLines(LinesWith(lines, text), end);
}

std::string Gap(const std::map<std::size_t, std::string>& text, std::string_view end = "\r\n") {
  return DropFile(21, text, end);
}

const std::map<std::size_t, std::string> kJane = {{1, "COM2:"}, {5, "2400"}, {10, "JANE DOE"}, {11, "Springfield"},
                                          {15, "30"},   {19, "45"},  {20, "GR"}};

std::map<std::size_t, std::string> JaneWith(std::size_t line, std::string text) {
  std::map<std::size_t, std::string> lines = kJane;
  lines[line] = std::move(text);
  return lines;
}

TEST(GetDorinfoTest, ReadsBothDoorSysLayouts) {
  const std::string name36 = "ABCDEFGHIJ KLMNOPQRST UVWXYZABCD EFGHI";
  const struct {
    const char* name;
    std::string file;
    Caller caller;
  } cases[] = {
      {"GAP/PCBoard", Gap(kJane), {"Jane Doe", "Springfield", "2400 BAUD,N,8,1", 1, false, 45, 1, 30}},
      {"LF line ends", Gap(kJane, "\n"), {"Jane Doe", "Springfield", "2400 BAUD,N,8,1", 1, false, 45, 1, 30}},
      {"CR line ends", Gap(kJane, "\r"), {"Jane Doe", "Springfield", "2400 BAUD,N,8,1", 1, false, 45, 1, 30}},
      {"COM0: is local",
       Gap(JaneWith(1, "COM0:")),
       {"Jane Doe", "Springfield", "2400 BAUD,N,8,1", 0, true, 45, 1, 30}},
      {"NG is plain",
       Gap(JaneWith(20, "NG")),
       {"Jane Doe", "Springfield", "2400 BAUD,N,8,1", 1, false, 45, 0, 30}},
      {"gr is plain",
       Gap(JaneWith(20, "gr")),
       {"Jane Doe", "Springfield", "2400 BAUD,N,8,1", 1, false, 45, 0, 30}},
      {"GR begins it",
       Gap(JaneWith(20, "GRAPH")),
       {"Jane Doe", "Springfield", "2400 BAUD,N,8,1", 1, false, 45, 1, 30}},
      {"trailing blank on minutes",
       Gap(JaneWith(19, "60 ")),
       {"Jane Doe", "Springfield", "2400 BAUD,N,8,1", 1, false, 60, 1, 30}},
      {"blanks around security",
       Gap(JaneWith(15, " 30 ")),
       {"Jane Doe", "Springfield", "2400 BAUD,N,8,1", 1, false, 45, 1, 30}},
      {"leading blanks are fine",
       Gap(JaneWith(19, "   60")),
       {"Jane Doe", "Springfield", "2400 BAUD,N,8,1", 1, false, 60, 1, 30}},
      {"minutes beyond 16 bits are capped",
       Gap(JaneWith(19, "65596")),
       {"Jane Doe", "Springfield", "2400 BAUD,N,8,1", 1, false, 32767, 1, 30}},
      {"65535 minutes are not minus one",
       Gap(JaneWith(19, "65535")),
       {"Jane Doe", "Springfield", "2400 BAUD,N,8,1", 1, false, 32767, 1, 30}},
      {"99999 minutes",
       Gap(JaneWith(19, "99999")),
       {"Jane Doe", "Springfield", "2400 BAUD,N,8,1", 1, false, 32767, 1, 30}},
      {"negative minutes keep the default",
       Gap(JaneWith(19, "-10")),
       {"Jane Doe", "Springfield", "2400 BAUD,N,8,1", 1, false, 5, 1, 30}},
      {"security beyond 16 bits is capped",
       Gap(JaneWith(15, "70000")),
       {"Jane Doe", "Springfield", "2400 BAUD,N,8,1", 1, false, 45, 1, 65535}},
      {"port without its colon",
       Gap(JaneWith(1, "COM1")),
       {"Jane Doe", "Springfield", "2400 BAUD,N,8,1", 0, false, 45, 1, 30}},
      {"COM0 without its colon is local",
       Gap(JaneWith(1, "COM0")),
       {"Jane Doe", "Springfield", "2400 BAUD,N,8,1", 0, true, 45, 1, 30}},
      {"52 lines are the long layout",
       DropFile(52, JaneWith(1, "COM2")),
       {"Jane Doe", "Springfield", "2400 BAUD,N,8,1", 1, false, 45, 1, 30}},
      {"name cut to 35",
       Gap(JaneWith(10, name36)),
       {"Abcdefghij Klmnopqrst Uvwxyzabcd Ef", "Springfield", "2400 BAUD,N,8,1", 1, false, 45, 1, 30}},
      {"speed 300",
       Gap(JaneWith(5, "300")),
       {"Jane Doe", "Springfield", "300 BAUD,N,8,1", 1, false, 45, 1, 30}},
      {"short file reads empty lines",
       DropFile(3, {{1, "COM3:"}}),
       {"", "", " BAUD,N,8,1", 2, false, 0, 0, 0}},
      {"RemoteAccess",
       DropFile(6, {{1, "JOHN SMITH-JONES"}, {2, "2"}, {3, "9600"}, {4, "30"}, {5, "GR"}}),
       {"John Smith-Jones", "Unknown", "9600 BAUD,N,8,1", 2, false, 30, 1, 0}},
      {"RemoteAccess port 0 is local",
       DropFile(6, {{1, "ANN"}, {2, "0"}, {3, "0"}, {4, "10"}, {5, "G"}}),
       {"Ann", "Unknown", "0 BAUD,N,8,1", 0, true, 10, 1, 0}},
      {"RemoteAccess NG",
       DropFile(6, {{1, "ANN"}, {2, "1"}, {4, "10"}, {5, "NG"}}),
       {"Ann", "Unknown", " BAUD,N,8,1", 1, false, 10, 0, 0}},
      {"control characters are dropped",
       Gap({{1, "COM2:"}, {5, "24\x1B" "00"}, {10, "JANE\x1B[2J DOE\a"}, {11, "Spring\x1B[31mfield"},
            {15, "30"}, {19, "45"}, {20, "GR"}}),
       {"Jane[2j Doe", "Spring[31mfield", "2400 BAUD,N,8,1", 1, false, 45, 1, 30}},
      {"RemoteAccess control characters are dropped",
       DropFile(6, {{1, "ANN\tLEE\x7F"}, {2, "1"}, {4, "10"}}),
       {"Annlee", "Unknown", " BAUD,N,8,1", 1, false, 10, 0, 0}},
      {"four characters are RemoteAccess",
       DropFile(6, {{1, "COM1"}, {2, "1"}, {4, "20"}}),
       {"Com1", "Unknown", " BAUD,N,8,1", 1, false, 20, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    dir.Write("DOOR.SYS", c.file);
    DoorFixture f;
    DoorState& s = f.door.state;
    s.DoorSysMode = true;
    s.SecurityLevel = 99;  // the RemoteAccess layout has none: it becomes 0
    GetDorinfo(f.door, "1", "", "DOOR.SYS");
    EXPECT_EQ(s.BbsName, "BBS");
    EXPECT_EQ(s.SysopName, "Sysop");
    ExpectCaller(s, c.caller);
  }
}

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

TEST(ReadComPortTest, FirstPortOfTheSearchOrderDecides) {
  const struct {
    const char* line;
    bool local;
    int com_port;
  } cases[] = {
      {"COM0:", true, 2},  // local; the port is left as it was
      {"COM1:", false, 0},
      {"COM2:", false, 1},
      {"COM3:", false, 2},
      {"COM4:", false, 3},
      {"port COM3: fast", false, 2},
      {"COM2:COM1:", false, 0},
      {"COM3:COM0:", true, 2},
      {"COM1", false, 0},  // some writers leave the colon off
      {"COM0", true, 2},
      {"COM5:", false, 2},
      {"com1:", false, 2},
      {"", false, 2},
  };
  for (const auto& c : cases) {
    DoorState s;
    s.LocalMode = false;
    s.ComPort = 2;
    ReadComPort(s, c.line);
    EXPECT_EQ(s.LocalMode, c.local) << c.line;
    EXPECT_EQ(s.ComPort, c.com_port) << c.line;
  }
}

struct GetDorinfoFrameTest : ::testing::Test {
  GetDorinfoFrameTest() {
    f.door.state.DoorSysMode = true;
    f.door.state.DebugLogOn = true;
  }
  std::string DebugLines() const { return dir.Read("KV_Debug.Log"); }
  static std::string Logged(std::string_view message) {
    return "02-26-92  10:00:00   " + std::string(message) + "\r\n";
  }

  ScratchDir dir;
  DoorFixture f;
};

TEST_F(GetDorinfoFrameTest, LogsTheSearchAndTheLayoutInADirectory) {
  dir.Write("drop/door.sys", Gap(kJane));
  GetDorinfo(f.door, "1", "drop", "DOOR.SYS");
  EXPECT_EQ(DebugLines(), Logged("Looking for drop/door.sys") + Logged("Door.Sys is a GAP/PCBoard Style") +
                              Logged("Succesfully read Door.Sys") +
                              Logged("GetDorinfo completed successfully!"));
}

// Unix node directories are long absolute paths; the file is found whatever
// the length, and logged as the OS spells it.
TEST_F(GetDorinfoFrameTest, DirectoryOfAnyLengthIsFound) {
  std::string deep = dir.path().string();
  while (deep.size() < 120) deep += "/node-directory";
  dir.Write(deep.substr(dir.path().string().size() + 1) + "/door.sys", Gap(kJane));
  GetDorinfo(f.door, "1", deep, "DOOR.SYS");
  EXPECT_EQ(f.door.state.UserName, "Jane Doe");
  EXPECT_EQ(DebugLines().substr(0, Logged("Looking for " + deep + "/door.sys").size()),
            Logged("Looking for " + deep + "/door.sys"));
}

TEST_F(GetDorinfoFrameTest, TrailingBackslashAndLetterCaseFindTheSameFile) {
  dir.Write("drop/DOOR.SYS", DropFile(6, {{1, "ANN"}, {2, "1"}}));
  GetDorinfo(f.door, "1", "drop\\", "DOOR.SYS");
  EXPECT_EQ(f.door.state.UserName, "Ann");
  EXPECT_EQ(DebugLines(), Logged("Looking for drop\\door.sys") + Logged("Door.Sys is RemoteAccess Style") +
                              Logged("Succesfully read Door.Sys") +
                              Logged("GetDorinfo completed successfully!"));
}

TEST_F(GetDorinfoFrameTest, MissingDoorSysEndsWithReason9) {
  const struct {
    const char* dir;
    std::string log;
  } cases[] = {
      {"", Logged("Could not find door.sys")},
      {"drop", Logged("Looking for drop/door.sys") + Logged("Could not find drop/door.sys")},
  };
  std::filesystem::create_directory(dir.path() / "drop");
  for (const auto& c : cases) {
    std::filesystem::remove(dir.path() / "KV_Debug.Log");
    try {
      GetDorinfo(f.door, "1", c.dir, "DOOR.SYS");
      ADD_FAILURE() << "went on without a drop file";
    } catch (const ExitRequest& request) {
      EXPECT_EQ(request.reason, 9);
    }
    EXPECT_EQ(DebugLines(), c.log) << c.dir;
  }
}

TEST_F(GetDorinfoFrameTest, DirectoryThatDoesNotExistEndsWithReason6BeforeAnySearch) {
  try {
    GetDorinfo(f.door, "1", "no\\such\\dir", "DOOR.SYS");
    FAIL() << "went on without the directory";
  } catch (const ExitRequest& request) {
    EXPECT_EQ(request.reason, 6);
  }
  EXPECT_EQ(f.fake.view->output,
            "A Directory Change error has occured trying to locate\r\nno\\such\\dir\r\n");
  EXPECT_FALSE(dir.Exists("KV_Debug.Log"));
}

TEST_F(GetDorinfoFrameTest, DoorSysThatCannotBeReadIsARunTimeError) {
  std::filesystem::create_directory(dir.path() / "door.sys");
  EXPECT_THROW(GetDorinfo(f.door, "1", "", "DOOR.SYS"), RunTimeError);
}

TEST_F(GetDorinfoFrameTest, ClosingStepsDrawTheStatusLineAndComposeThePages) {
  dir.Write("DOOR.SYS", Gap(kJane));
  f.door.state.StatusLineOn = true;
  f.door.state.MessageFileName = "NODE1.RA";
  GetDorinfo(f.door, "1", "", "DOOR.SYS");
  EXPECT_EQ(f.fake.console->Screen().At(24, 1).attr, 0x70);  // the status bar is up
  EXPECT_TRUE(f.door.state.MessageFileName.empty());
  EXPECT_EQ(f.door.state.StatusTop[2], "BBS Name:   Bbs");
  EXPECT_EQ(f.door.state.StatusBottom[2], "Sysop Name: Sysop");
}

TEST_F(GetDorinfoFrameTest, StatusLineStaysOffUnlessSwitchedOn) {
  dir.Write("DOOR.SYS", Gap(kJane));
  GetDorinfo(f.door, "1", "", "DOOR.SYS");
  EXPECT_EQ(f.fake.console->Screen().At(24, 1).attr, 0x07);
}

}  // namespace
}  // namespace fizz
