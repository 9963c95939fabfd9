/*
 * Tests GetDorinfo with DOOR.SYS files, from finding the file to the closing steps that draw the
 * status line. DropFile and Gap write the two layouts, and kJane with JaneWith supplies a known
 * caller in which one line can be changed. The table test checks the fields that reach the door
 * state. The GetDorinfoFrameTest fixture checks what surrounds the read: the search in other
 * letter cases, the debug log, and the reasons for ending when the file or its directory cannot be
 * used.
 */
#include "dropfile/get_dorinfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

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
  // The keys of the map are line numbers from 1, and lines without a key stay empty but are still
  // written. The number of lines matters, because the tests use 21 for the GAP/PCBoard layout and
  // 6 for RemoteAccess.
  return DosLines(LinesWith(lines, text), end);
}

std::string Gap(const std::map<std::size_t, std::string>& text, std::string_view end = "\r\n") {
  return DropFile(21, text, end);
}

// The GAP/PCBoard lines that the tests look at: port, speed, name, city, security, minutes and
// graphics, in the order of their numbers.
const std::map<std::size_t, std::string> kJane = {{1, "COM2:"}, {5, "2400"}, {10, "JANE DOE"}, {11, "Springfield"},
                                          {15, "30"},   {19, "45"},  {20, "GR"}};

// Works on a copy, so kJane stays the same for the other rows. Assigning by key replaces a line
// that is there and adds one that is not.
std::map<std::size_t, std::string> JaneWith(std::size_t line, std::string text) {
  std::map<std::size_t, std::string> lines = kJane;
  lines[line] = std::move(text);
  return lines;
}

// The door's side of reading DOOR.SYS: the file as written (any line ends),
// the record in the door state, a count it lacks left as the door had it,
// texts kept printable. The record's fields: dropfile/read/door_sys_test.cpp.
TEST(GetDorinfoTest, ReadsBothDoorSysLayouts) {
  // The layouts give the port differently: "COM2:" becomes 1, while a RemoteAccess "2" stays 2;
  // COM0: and 0 both mean a local caller. RemoteAccess has no city, so the location is "Unknown".
  // Either "GR" or "G" switches ANSI on, and an empty line leaves it 0. A speed line left empty
  // still gets its suffix, giving " BAUD,N,8,1".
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
      {"negative minutes keep the default",
       Gap(JaneWith(19, "-10")),
       {"Jane Doe", "Springfield", "2400 BAUD,N,8,1", 1, false, 5, 1, 30}},
      {"RemoteAccess",
       DropFile(6, {{1, "JOHN SMITH-JONES"}, {2, "2"}, {3, "9600"}, {4, "30"}, {5, "GR"}}),
       {"John Smith-Jones", "Unknown", "9600 BAUD,N,8,1", 2, false, 30, 1, 0}},
      {"RemoteAccess port 0 is local",
       DropFile(6, {{1, "ANN"}, {2, "0"}, {3, "0"}, {4, "10"}, {5, "G"}}),
       {"Ann", "Unknown", "0 BAUD,N,8,1", 0, true, 10, 1, 0}},
      {"control characters are dropped",
       Gap({{1, "COM2:"}, {5, "24\x1B" "00"}, {10, "JANE\x1B[2J DOE\a"}, {11, "Spring\x1B[31mfield"},
            {15, "30"}, {19, "45"}, {20, "GR"}}),
       {"Jane[2j Doe", "Spring[31mfield", "2400 BAUD,N,8,1", 1, false, 45, 1, 30}},
      {"RemoteAccess control characters are dropped",
       DropFile(6, {{1, "ANN\tLEE\x7F"}, {2, "1"}, {4, "10"}}),
       {"Annlee", "Unknown", " BAUD,N,8,1", 1, false, 10, 0, 0}},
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

// Logging is on from the start, because most of these tests judge the search by the lines it
// leaves in KV_Debug.Log.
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
  // The whole log in order: the search, the layout recognised, the end of the read and the end of
  // GetDorinfo. The 21 lines written by Gap are what makes this a GAP/PCBoard file.
  EXPECT_EQ(DebugLines(), Logged("Looking for drop/door.sys") + Logged("Door.Sys is a GAP/PCBoard Style") +
                              Logged("Succesfully read Door.Sys") +
                              Logged("GetDorinfo completed successfully!"));
}

// Unix node directories are long absolute paths; the file is found whatever
// the length, and logged as the OS spells it.
TEST_F(GetDorinfoFrameTest, DirectoryOfAnyLengthIsFound) {
  std::string deep = dir.path().string();
  while (deep.size() < 120) deep += "/node-directory";
  // Write takes a path inside the scratch directory, so the absolute front part and the slash
  // after it are cut off. GetDorinfo gets the full path.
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
  // The backslash already ends the directory, so no slash is added before the name, and the log
  // shows drop\door.sys as it was asked for.
  EXPECT_EQ(DebugLines(), Logged("Looking for drop\\door.sys") + Logged("Door.Sys is RemoteAccess Style") +
                              Logged("Succesfully read Door.Sys") +
                              Logged("GetDorinfo completed successfully!"));
}

// The file a name finds is the one read, whatever case the directory and the
// file are in, while the log names it as it was asked for; of names that
// differ only in case the first in byte order is read, as every look-up takes.
TEST_F(GetDorinfoFrameTest, TheFileFoundInAnotherCaseIsTheOneRead) {
  // The log column is just the start of the log. In the first row it begins with the layout,
  // because no "Looking for" line is written when the directory is empty.
  const struct {
    const char* name;
    std::vector<std::string> files;
    const char* dir;
    const char* user;
    std::string log;
  } cases[] = {
      {"file in another case", {"DOOR.SYS"}, "", "Ann", Logged("Door.Sys is RemoteAccess Style")},
      {"directory in another case", {"drop/DOOR.SYS"}, "Drop", "Ann", Logged("Looking for Drop/door.sys")},
      {"subdirectory in another case",
       {"drop/NODE1/Door.Sys"},
       "DROP\\Node1",
       "Ann",
       Logged("Looking for DROP\\Node1\\door.sys")},
      {"several in other cases", {"drop/Door.sys", "drop/DOOR.SYS"}, "drop", "Ann", Logged("Looking for drop/door.sys")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row has its own directory and door in place of the fixture's, since files from an
    // earlier row would take part in the search by letter case.
    ScratchDir game;
    for (const std::string& file : c.files) {
      // The last file listed names ANN and the others BOB, so it must be the one read. DOOR.SYS
      // comes before Door.sys in byte order, as a capital O is 0x4F and a small o 0x6F.
      game.Write(file, DropFile(6, {{1, file == c.files.back() ? "ANN" : "BOB"}, {2, "1"}}));
    }
    DoorFixture door;
    door.door.state.DoorSysMode = true;
    door.door.state.DebugLogOn = true;
    GetDorinfo(door.door, "1", c.dir, "DOOR.SYS");
    EXPECT_EQ(door.door.state.UserName, c.user);
    EXPECT_EQ(game.Read("KV_Debug.Log").substr(0, c.log.size()), c.log);
  }
}

TEST_F(GetDorinfoFrameTest, MissingDoorSysEndsWithReason9) {
  const struct {
    const char* dir;
    std::string log;
  } cases[] = {
      {"", Logged("Could not find door.sys")},
      {"drop", Logged("Looking for drop/door.sys") + Logged("Could not find drop/door.sys")},
  };
  // Has to be there for the second row, which would otherwise end with reason 6 before any file is
  // looked for.
  std::filesystem::create_directory(dir.path() / "drop");
  for (const auto& c : cases) {
    // The door and directory are shared by both rows, so the log of the first is removed before
    // the second is compared whole.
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

// The step into the directory comes before the search, and its failure has a reason of its own, 6
// instead of 9.
TEST_F(GetDorinfoFrameTest, DirectoryThatDoesNotExistEndsWithReason6BeforeAnySearch) {
  try {
    GetDorinfo(f.door, "1", "no\\such\\dir", "DOOR.SYS");
    FAIL() << "went on without the directory";
  } catch (const ExitRequest& request) {
    EXPECT_EQ(request.reason, 6);
  }
  // The message shows the directory with the backslashes it was given, not in the form used to
  // look it up.
  EXPECT_EQ(f.fake.view->output,
            "A Directory Change error has occured trying to locate\r\nno\\such\\dir\r\n");
  // Logging is on, so a missing log proves that no search was begun.
  EXPECT_FALSE(dir.Exists("KV_Debug.Log"));
}

// Ends with the same reason as a missing file; the detail is what tells the sysop that a directory
// is in the way.
TEST_F(GetDorinfoFrameTest, DoorSysThatIsADirectoryIsNotFound) {
  const struct {
    const char* directory;
    const char* dir;
    const char* detail;
  } cases[] = {
      {"door.sys", "", "door.sys is a directory, not a drop file"},
      {"drop/DOOR.SYS", "drop", "drop/door.sys is a directory, not a drop file"},
  };
  for (const auto& c : cases) {
    std::filesystem::create_directories(dir.path() / c.directory);
    try {
      GetDorinfo(f.door, "1", c.dir, "DOOR.SYS");
      ADD_FAILURE() << "read a directory: " << c.directory;
    } catch (const ExitRequest& end) {
      EXPECT_EQ(end.reason, 9);
      // The detail uses the name that was asked for: the directory made as DOOR.SYS is reported as
      // door.sys.
      EXPECT_EQ(end.detail, c.detail);
    }
  }
}

TEST_F(GetDorinfoFrameTest, ClosingStepsDrawTheStatusLineAndComposeThePages) {
  dir.Write("DOOR.SYS", Gap(kJane));
  f.door.state.StatusLineOn = true;
  // Set beforehand so that the check further down shows GetDorinfo clearing it.
  f.door.state.MessageFileName = "NODE1.RA";
  GetDorinfo(f.door, "1", "", "DOOR.SYS");
  // Attribute 0x70 in this cell marks the drawn bar; with the line switched off the same cell
  // holds 0x07.
  EXPECT_EQ(f.fake.console->Screen().At(24, 1).attr, 0x70);  // the status bar is up
  EXPECT_TRUE(f.door.state.MessageFileName.empty());
  // The pages are composed after the names are set. They show "BBS" as "Bbs", although the state
  // itself keeps it in capitals.
  EXPECT_EQ(f.door.state.StatusTop[2], "BBS Name:   Bbs");
  EXPECT_EQ(f.door.state.StatusBottom[2], "Sysop Name: Sysop");
}

// The same file and the same call as before, but StatusLineOn is left as the fixture has it, so
// the closing step must not draw the bar.
TEST_F(GetDorinfoFrameTest, StatusLineStaysOffUnlessSwitchedOn) {
  dir.Write("DOOR.SYS", Gap(kJane));
  GetDorinfo(f.door, "1", "", "DOOR.SYS");
  EXPECT_EQ(f.fake.console->Screen().At(24, 1).attr, 0x07);
}

}  // namespace
}  // namespace fizz
