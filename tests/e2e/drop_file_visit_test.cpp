// The real door started with a configuration naming each kind of drop file,
// in the shapes today's BBSes write them: lower-case names, LF line ends,
// long node directories, DOOR32.SYS with the caller's socket.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/caller.h"
#include "e2e/child_process.h"
#include "e2e/terminal.h"
#include "e2e/visit.h"

namespace fizz::testing {
namespace {

using namespace std::chrono_literals;

const std::string kNodeDir =
    "bbs/nodes/the-node-directories-of-this-board-have-long-names-as-they-do-on-unix/node2";

// One drop file and what the door must make of it. translated says whether the door is expected to
// leave a door.sys of its own beside the file it read.
struct FormatCase {
  const char* name;
  const char* type;  // configuration line 3
  const char* file;  // as the BBS named it
  std::string content;
  std::string caller;  // on the status page
  int time_left;
  bool translated;

  friend void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }
};

// The values are chosen so that a wrong field shows. Many files hold a 30 beside the real time, so
// a reader that takes it fails the Time Left check: DoorSys has 30 and "60 " and must show 60.
// Blanks around a number, as in " 45 ", must not matter, and names in capitals must come out as
// "Jane Doe".
std::vector<FormatCase> FormatCases() {
  // Two times are converted: 65535 is held down to 32767, and the 2700.00 of CHAIN.TXT shows as
  // 45, its sixtieth part. In DOOR32.SYS the alias "Jane Doe" must win over "Jane Real" in the
  // line before it.
  return {
      {"DoorSys", "DOOR.SYS", "door.sys",
       LfLines(LinesWith(21, {{1, "COM0:"}, {5, "38400"}, {10, "JANE DOE"}, {11, "Springfield"}, {15, "30"},
                          {19, "60 "}, {20, "GR"}})),
       "Jane Doe", 60, false},
      {"DoorSysWithoutColonAnd52Lines", "door.sys", "DOOR.SYS",
       LfLines(LinesWith(52, {{1, "COM0"}, {5, "38400"}, {10, "ANN LEE"}, {19, "65535"}, {20, "GR"}})), "Ann Lee",
       32767, false},
      {"Dorinfo1", "DORINFO1.DEF", "dorinfo1.def",
       LfLines({"FIZZ POINT", "JOHN", "SYSOP", "COM0", "38400 BAUD,N,8,1", " ", "JANE", "DOE", "Springfield", "1",
                "30", " 45 "}),
       "Jane Doe", 45, false},
      {"DorinfoOfTheNode", "DORINFO2.DEF", "dorinfo2.def",
       LfLines({"FIZZ POINT", "JOHN", "", "COM0", "0", " ", "BOB", "", "Shelbyville", "1", "30", "20"}), "Bob", 20,
       false},
      {"SfDoors", "SFDOORS.DAT", "sfdoors.dat",
       LfLines(LinesWith(32, {{2, "JANE DOE"}, {5, "0"}, {6, "0"}, {7, "45"}, {10, "TRUE"}, {11, "30"}})),
       "Jane Doe", 45, true},
      {"CurrUser", "CURRUSER.BBS", "curruser.bbs",
       LfLines(LinesWith(14, {{1, "JOHN SMITH"}, {2, "50"}, {6, "0"}, {7, "0"}, {13, "90"}, {14, "ANSI"}})),
       "John Smith", 90, true},
      {"CallInfo", "CALLINFO.BBS", "CALLINFO.BBS",
       LfLines(LinesWith(36, {{1, "JANE DOE"}, {4, "30"}, {5, "25"}, {29, "COM0"}, {31, "0"}, {32, "TRUE"}})),
       "Jane Doe", 25, true},
      {"Door32TakesTheAliasFirst", "DOOR32.SYS", "door32.sys",
       LfLines({"0", "0", "38400", "Fizz Point BBS", "7", "Jane Real", "Jane Doe", "30", "45", "1", "2"}), "Jane Doe",
       45, false},
      {"ChainTxt", "CHAIN.TXT", "chain.txt",
       LfLines(LinesWith(23, {{2, "JANE DOE"}, {11, "30"}, {14, "1"}, {16, "    2700.00"}, {20, "KB"}, {21, "0"}})),
       "Jane Doe", 45, true},
  };
}

// The type goes in as the case spells it, which need not match the spelling of the file on disk.
// The 2 in the first line is the node number the termination record repeats.
void WriteNodeConfig(GameDir& game, const std::string& type) {
  game.dir.Write("node2.cfg", LfLines({"2", kNodeDir, type, "BULLETIN.TXT", "NONE"}));
}

class DropFileVisitTest : public ::testing::TestWithParam<FormatCase> {};

// At a console, as a sysop tries the door, so the status bar can be read.
TEST_P(DropFileVisitTest, ReachesTheAnsiQuestionWithTheCallerOnTheStatusPage) {
  const FormatCase& c = GetParam();
  GameDir game;
  WriteNodeConfig(game, c.type);
  game.dir.Write(kNodeDir + "/" + c.file, c.content);

  // RA names the BBS system directory, so the DORINFO readers' multi-node
  // step has no warning to pause on.
  Terminal terminal(game.dir.path(), "sh -c 'RA=. " + std::string(FIZZWELL_BINARY) + " node2.cfg; echo $? >exit-code'");
  ASSERT_TRUE(terminal.WaitForAnywhere("Do you have ANSI.SYS installed [Y/N] ?"));
  // The bar's first column is its frame.
  ASSERT_TRUE(terminal.WaitFor(24, " " + c.caller + " ")) << terminal.Screen()[23];
  // Screen() counts rows from 0 and WaitFor from 1, so [23] is row 24. This check pins the name to
  // the start of the row.
  EXPECT_TRUE(terminal.Screen()[23].starts_with(" " + c.caller + " ")) << terminal.Screen()[23];
  EXPECT_TRUE(terminal.WaitFor(24, "Time Left: " + std::to_string(c.time_left))) << terminal.Screen()[23];
  terminal.Keys("N Enter");
  ASSERT_TRUE(terminal.WaitForExit());
  // The shell writes the door's exit code with echo, hence the line feed, and the file is complete
  // only after the terminal's program has ended. 75 is the code for answering N to the ANSI
  // question.
  EXPECT_EQ(game.dir.Read("exit-code"), "75\n");

  // A door.sys counts as the door's work only if the test did not put a file of that very name
  // there itself. The std::string makes this a comparison of text, not of two pointers.
  const bool wrote = game.dir.Exists(kNodeDir + "/door.sys") && c.file != std::string("door.sys");
  EXPECT_EQ(wrote, c.translated);
  if (c.translated) {
    const std::string door_sys = game.dir.Read(kNodeDir + "/door.sys");
    EXPECT_EQ(SplitDosLines(door_sys).size(), 31u) << door_sys;
    EXPECT_EQ(SplitDosLines(door_sys)[3], "node2.cfg");
  }
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Formats, DropFileVisitTest, ::testing::ValuesIn(FormatCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Only the first two lines vary between the tests: the comm type, and the handle the caller is on.
std::string Door32(int comm_type, int handle) {
  return LfLines({std::to_string(comm_type), std::to_string(handle), "115200", "Fizz Point BBS 1.0", "7",
                  "Jane Doe", "jd", "30", "2700", "1", "2"});
}

TEST(Door32VisitTest, TheCallersSocketIsTheLine) {
  int fds[2];
  // Both ends start as close-on-exec, and the flag is then taken off the door's end alone. The
  // caller's end thus stays out of the door, which would otherwise hold both sides of its own
  // line.
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
  const int door_end = fds[0];
  const int caller_end = fds[1];
  fcntl(door_end, F_SETFD, 0);  // the door inherits its end, as from a BBS

  GameDir game;
  WriteNodeConfig(game, "door32.sys");
  // A descriptor keeps its number across fork and execve, so the number written here is valid
  // inside the door.
  game.dir.Write(kNodeDir + "/door32.sys", Door32(2, door_end));
  Visit visit(game, {"node2.cfg"});
  // Must come after the door has started, as it inherits this descriptor. Left open here, it would
  // keep the caller from seeing the line end when the door exits.
  close(door_end);

  Caller caller(caller_end);
  ASSERT_TRUE(caller.WaitFor("Do you have ANSI.SYS installed [Y/N] ?", visit.Door())) << caller.Screen();
  caller.Type("N\r");
  EXPECT_EQ(visit.Finish(), 75);
  // The BBS's standard output is no terminal (its log, say): nothing of the
  // screen goes there.
  EXPECT_EQ(visit.Output(), "");
}

// A BBS that writes comm type 0 (a local logon) for its standard-I/O doors
// still hands the caller over when the sysop names the line: the line wins.
TEST(Door32VisitTest, ALineGivenWinsOverCommType0) {
  int fds[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
  fcntl(fds[0], F_SETFD, 0);

  GameDir game;
  WriteNodeConfig(game, "DOOR32.SYS");
  // The file offers no usable handle, so the caller can reach the door only through --line. With
  // descriptor 5 the argument reads COM1=raw:fd:5.
  game.dir.Write(kNodeDir + "/door32.sys", Door32(0, -1));
  Visit visit(game, {"node2.cfg", "--line", "COM1=raw:fd:" + std::to_string(fds[0])});
  close(fds[0]);

  Caller caller(fds[1]);
  ASSERT_TRUE(caller.WaitFor("Do you have ANSI.SYS installed [Y/N] ?", visit.Door())) << caller.Screen();
  caller.Type("N\r");
  EXPECT_EQ(visit.Finish(), 75);
}

struct MissingCase {
  const char* name;
  const char* type;
  std::string file;  // written into the node directory; empty: none
  int exit_code;
  std::string reason_line;               // line 4 of the termination record, or line 2 of a run-time error's
  std::vector<std::string> debug_lines;  // KV_Debug.Log's messages
  std::string detail;                    // the record's last line: the file at fault

  friend void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }
};

// DORINFO3.DEF shows the fallback: the node's own file is looked for first, then dorinfo1.def, and
// the reason still names Dorinfo1.def. Door32WithoutALine is the one case whose file exists; it
// fails because handle -2 gives no line and the test supplies neither --line nor FOSSIL_COM1. A
// missing CHAIN.TXT ends as a run-time error with code 2, so its record has the other layout.
std::vector<MissingCase> MissingCases() {
  const std::string dir = kNodeDir + "/";
  return {
      {"Dorinfo", "DORINFO1.DEF", "", 4, "Cannot Find Dorinfo1.def",
       {"Searching For " + dir + "dorinfo1.def", "Could not find " + dir + "dorinfo1.def"},
       "File not found: " + dir + "dorinfo1.def"},
      {"DorinfoOfTheNode", "DORINFO3.DEF", "", 4, "Cannot Find Dorinfo1.def",
       {"Searching For " + dir + "dorinfo3.def", "Could not find " + dir + "dorinfo3.def",
        "Searching For " + dir + "dorinfo1.def", "Could not find " + dir + "dorinfo1.def"},
       "File not found: " + dir + "dorinfo3.def, nor " + dir + "dorinfo1.def"},
      {"DoorSys", "DOOR.SYS", "", 9, "Cannot Find Door.Sys",
       {"Looking for " + dir + "door.sys", "Could not find " + dir + "door.sys"}, "File not found: " + dir + "door.sys"},
      {"Door32", "DOOR32.SYS", "", 9, "Cannot Find Door.Sys",
       {"Looking for " + dir + "door32.sys", "Could not find " + dir + "door32.sys"},
       "File not found: " + dir + "door32.sys"},
      {"Door32WithoutALine", "DOOR32.SYS", Door32(2, -2), 11, "No Caller Line",
       {"Looking for " + dir + "door32.sys", "Door32.Sys comm type 2, handle -2",
        "Door32.Sys names no caller line and FOSSIL_COM1 is not set"},
       "Line 2 of " + dir + "door32.sys: \"-2\" hands over no caller line; name it with --line COM1=SPEC (such as "
       "--line COM1=tcp:127.0.0.1:PORT) or FOSSIL_COM1"},
      {"ChainTxt", "CHAIN.TXT", "", 2, "Run-time error occurred",
       {"Looking for " + dir + "CHAIN.TXT", "Could not find " + dir + "CHAIN.TXT"},
       "File not found: " + dir + "CHAIN.TXT"},
  };
}

class MissingDropFileTest : public ::testing::TestWithParam<MissingCase> {};

TEST_P(MissingDropFileTest, EndsWithItsCodeRecordAndDebugLines) {
  const MissingCase& c = GetParam();
  GameDir game;
  WriteNodeConfig(game, c.type);
  // Most cases write no drop file, so nothing else would create the directory; it has to exist for
  // the file alone to be what is missing.
  std::filesystem::create_directories(game.dir.path() / kNodeDir);
  // The name is fixed, so a case that brings content must be of type DOOR32.SYS.
  if (!c.file.empty()) game.dir.Write(kNodeDir + "/door32.sys", c.file);

  Visit visit(game, {"node2.cfg"}, {{"KV_DEBUG", "ON"}, {"RA", "."}});
  EXPECT_EQ(visit.Finish(), c.exit_code) << visit.Screen();

  const std::vector<std::string> log = SplitDosLines(game.dir.Read("PROG_ERR.LOG"));
  // Stops the test here on a short log, since indexes up to 3 are read below without a check.
  ASSERT_GE(log.size(), 4u);
  const bool run_time_error = log[1] == "Run-time error occurred";
  EXPECT_EQ(run_time_error ? log[1] : log[3], c.reason_line);
  EXPECT_EQ(log[2], "Node : 2");
  EXPECT_EQ(log.back(), c.detail);

  std::vector<std::string> debug;
  // Drops the 21 characters before each message. A shorter line would make substr throw and fail
  // the test.
  for (const std::string& line : SplitDosLines(game.dir.Read("KV_Debug.Log"))) debug.push_back(line.substr(21));
  // Compares the whole list, so an extra, missing or reordered message fails too.
  EXPECT_EQ(debug, c.debug_lines);
}

INSTANTIATE_TEST_SUITE_P(Formats, MissingDropFileTest, ::testing::ValuesIn(MissingCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fizz::testing
