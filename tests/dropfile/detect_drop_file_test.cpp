#include "dropfile/detect_drop_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/game_output.h"
#include "door/door.h"
#include "door/program_end.h"
#include "platform/os/ascii.h"
#include "support/door_fixture.h"
#include "support/scratch_dir.h"

namespace fizz {
namespace {

using testing::DoorFixture;
using testing::ScratchDir;

// Declaration order matters: out is built from f.door, so f has to come before it.
struct Detection {
  DoorFixture f;
  GameOutput out{f.door};
  DropFileSetup setup;

  // Leaves out the last parameter of DetectDropFile, the node and drop file from the command line,
  // so the configuration alone decides.
  void Run(std::vector<std::string> arguments) { DetectDropFile(f.door, out, arguments, setup); }
};

TEST(DetectDropFileTest, ConfigurationChoosesTheDropFile) {
  const struct {
    const char* name;
    const char* config;
    bool door_sys_mode;
    const char* line_number;
    const char* node;
    const char* dir;
  } cases[] = {
      {"DOOR.SYS", "3\r\nC:\\BBS\r\nDOOR.SYS\r\n", true, "3", "3", "C:\\BBS"},
      {"any letter case", "4\r\nC:\\BBS\\\r\ndoor.sys\r\n", true, "4", "4", "C:\\BBS\\"},
      {"DORINFO3.DEF reads DORINFO1.DEF", "2\r\n/bbs/node2\r\nDORINFO3.DEF\r\n", false, "2", "2",
       "/bbs/node2"},
      {"DORINFOX.DEF", "5\r\nD:\\\r\ndorinfox.def\r\n", false, "5", "5", "D:\\"},
      {"line 1 cut to two characters", "123\r\nX\r\nDOOR.SYS\r\n", true, "12", "12", "X"},
      {"blanks around the type", "3\r\nC:\\BBS\r\n DOOR.SYS \r\n", true, "3", "3", "C:\\BBS"},
      {"DORINFO0.DEF for node 10", "10\r\nC:\\BBS\r\nDORINFO0.DEF\r\n", false, "10", "10", "C:\\BBS"},
      {"dorinfoa.def for node 11", "11\r\n/bbs\r\ndorinfoa.def\r\n", false, "11", "11", "/bbs"},
      {"door32.sys", "2\n/home/bbs/node2\ndoor32.sys\n", false, "2", "2", "/home/bbs/node2"},
      {"no type named: DORINFO1.DEF here", "3\r\n", true, "01", "1", ""},
      {"LF line ends", "6\nC:\\BBS\nDOOR.SYS\n", true, "6", "6", "C:\\BBS"},
      {"CR line ends", "7\rC:\\BBS\rDOOR.SYS\r", true, "7", "7", "C:\\BBS"},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    dir.Write("node.cfg", c.config);
    // A new door for each row, so a mode or node set by one configuration cannot pass for the
    // result of the next.
    Detection d;
    d.f.door.state.DoorSysMode = true;  // so that "unchanged" shows
    d.Run({"fizzwell", "node.cfg"});
    const DoorState& s = d.f.door.state;
    // The DORINFO and DOOR32.SYS rows must switch the mode off, while the row that names no type
    // must leave it on.
    EXPECT_EQ(s.DoorSysMode, c.door_sys_mode) << c.name;
    EXPECT_EQ(s.LineNumber, c.line_number) << c.name;
    EXPECT_EQ(s.DropFileNode, c.node) << c.name;
    EXPECT_EQ(d.setup.dropFileDir, c.dir) << c.name;
    EXPECT_EQ(d.setup.configName, "node.cfg") << c.name;
    EXPECT_FALSE(d.setup.dropFileTranslated) << c.name;
  }
}

// The names stay as configured, so a new bulletin gets the name the BBS shows.
TEST(DetectDropFileTest, BulletinNamesStayAsConfiguredAndNoneInAnyCaseOrEmptyIsOff) {
  // A bulletin is off when its line is empty, missing or exactly NONE in some letter case. Blanks
  // are not trimmed first, so " NONE" counts as a file name and switches the bulletin on.
  const struct {
    const char* lines;
    const char* bbs_bull;
    bool bbs_on;
    const char* asc_bull;
    bool asc_on;
  } cases[] = {
      {"bull.txt\r\nC:\\Bbs\\Bull.Ans\r\n", "bull.txt", true, "C:\\Bbs\\Bull.Ans", true},
      {"NONE\r\n\r\n", "NONE", false, "", false},
      {"none\r\nNone\r\n", "none", false, "None", false},
      {"", "", false, "", false},
      {" NONE\r\nNONE \r\n", " NONE", true, "NONE ", true},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    dir.Write("node.cfg", std::string("1\r\n.\r\nDOOR.SYS\r\n") + c.lines);
    Detection d;
    d.Run({"fizzwell", "node.cfg"});
    const BulletinSettings& b = d.setup.bulletins;
    EXPECT_EQ(b.bbsBull, c.bbs_bull) << c.lines;
    EXPECT_EQ(b.bbsBullOn, c.bbs_on) << c.lines;
    EXPECT_EQ(b.ascBull, c.asc_bull) << c.lines;
    EXPECT_EQ(b.ascBullOn, c.asc_on) << c.lines;
  }
}

// Never a silent look-up of DORINFO1.DEF: the end names line 3 and its value.
TEST(DetectDropFileTest, ATypeTheDoorDoesNotKnowEndsWith4NamingLine3) {
  // Near misses of known types: no extension, a path in front of the name, two digits after
  // DORINFO, and a sign that is neither digit nor letter.
  for (const char* type : {"DOOR32", "C:\\BBS\\DOOR.SYS", "DORINFO10.DEF", "DORINFO#.DEF"}) {
    ScratchDir dir;
    dir.Write("node.cfg", std::string("3\r\nC:\\BBS\r\n") + type + "\r\n");
    Detection d;
    try {
      d.Run({"fizzwell", "node.cfg"});
      // ADD_FAILURE lets the loop go on to the remaining types, where FAIL would leave the test.
      ADD_FAILURE() << type << " went on";
    } catch (const ExitRequest& request) {
      EXPECT_EQ(request.reason, 4) << type;
      EXPECT_TRUE(request.detail.starts_with("Line 3 of node.cfg: \"" + std::string(type) + "\" is not a drop-file type"))
          << request.detail;
      EXPECT_NE(request.detail.find("DOOR32.SYS, BBSDEV.DRP, SFDOORS.DAT"), std::string::npos) << request.detail;
    }
    EXPECT_EQ(d.f.door.state.LineNumber, "3") << "the record names the node";
  }
}

// The command line's node and drop file stand in for lines 1 to 3.
TEST(DetectDropFileTest, NodeAndDropFileFromTheCommandLineWin) {
  ScratchDir dir;
  dir.Write("node.cfg", "3\r\nC:\\BBS\r\nDOOR.SYS\r\nNONE\r\nNONE\r\n");
  Detection d;
  // Called directly because Run has no way to pass the override. The path is split at its last
  // slash: "/bbs/node12" becomes the directory, and "Door32.Sys" the type in upper case.
  DetectDropFile(d.f.door, d.out, {"fizzwell", "node.cfg"}, d.setup, {"12", "/bbs/node12/Door32.Sys"});
  EXPECT_EQ(d.f.door.state.LineNumber, "12");
  EXPECT_FALSE(d.f.door.state.DoorSysMode);
  EXPECT_EQ(d.setup.typeName, "DOOR32.SYS");
  EXPECT_EQ(d.setup.dropFileDir, "/bbs/node12");
  // typeFrom keeps the path as it was typed, so the origin of the type can be shown in the user's
  // own spelling.
  EXPECT_EQ(d.setup.typeFrom, "--drop-file /bbs/node12/Door32.Sys");
}

// These four types end in a RunTimeError with number 2 when their source is missing, not in an
// ExitRequest like an unknown type.
TEST(DetectDropFileTest, ForeignSourceThatIsMissingIsARunTimeError) {
  for (const char* type : {"SFDOORS.DAT", "curruser.bbs", "CALLINFO.BBS", "Chain.Txt"}) {
    ScratchDir dir;
    dir.Write("node.cfg", std::string("2\r\nC:\\BBS\r\n") + type + "\r\nNONE\r\nNONE\r\n");
    Detection d;
    try {
      d.Run({"fizzwell", "node.cfg"});
      ADD_FAILURE() << type << " went on without a drop file";
    } catch (const RunTimeError& error) {
      EXPECT_EQ(error.number, 2) << type;
      EXPECT_EQ(error.detail, "File not found: C:\\BBS\\" + AsciiUpper(type));
    }
    EXPECT_TRUE(d.f.door.state.DoorSysMode) << type;
    EXPECT_EQ(d.f.door.state.LineNumber, "2") << type;
    // The flag has to stay off when the source could not be read, so that no caller takes the drop
    // file for translated.
    EXPECT_FALSE(d.setup.dropFileTranslated) << type;
  }
}

// The one argument is the program's name, so there is no configuration to open.
TEST(DetectDropFileTest, NoArgumentEndsWithReason10) {
  Detection d;
  try {
    d.Run({"fizzwell"});
    FAIL() << "went on without a configuration";
  } catch (const ExitRequest& request) {
    EXPECT_EQ(request.reason, 10);
  }
}

// Missing, unreadable or a directory: as good as no configuration named.
TEST(DetectDropFileTest, ConfigurationThatCannotBeOpenedEndsThroughFileSharingWithReason10) {
  for (const bool directory : {false, true}) {
    ScratchDir dir;
    // Created in upper case but asked for in lower case: the second pass relies on the look-up
    // ignoring case to reach the directory.
    if (directory) std::filesystem::create_directory(dir.path() / "NOWHERE.CFG");
    Detection d;
    try {
      d.Run({"fizzwell", "nowhere.cfg"});
      FAIL() << "went on without a configuration";
    } catch (const ExitRequest& request) {
      EXPECT_EQ(request.reason, 10) << "directory " << directory;
    }
    // The message must name the file as it was typed, and it goes to the door's output before the
    // exit is thrown.
    EXPECT_NE(d.f.fake.view->output.find("File Sharing error occured while accessing file \"nowhere.cfg\","),
              std::string::npos);
  }
}

TEST(DetectDropFileTest, FillsTheSetupFromTheConfiguration) {
  ScratchDir dir;
  // Written as NODE1.CFG and opened as node1.cfg. The setup keeps the name from the argument, not
  // the one on disk.
  dir.Write("NODE1.CFG", "1\r\ndrop\r\nDOOR.SYS\r\nBULL.TXT\r\nNONE\r\n");
  Detection d;
  d.Run({"fizzwell", "node1.cfg"});
  EXPECT_EQ(d.setup.configName, "node1.cfg");
  EXPECT_EQ(d.setup.dropFileDir, "drop");
  EXPECT_TRUE(d.setup.bulletins.bbsBullOn);
  EXPECT_FALSE(d.setup.bulletins.ascBullOn);
}

}  // namespace
}  // namespace fizz
