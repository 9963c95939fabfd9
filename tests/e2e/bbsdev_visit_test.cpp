// The real door started as today's BBSes start it: BBSDEV_DRP naming a
// BBSDEV.DRP with the caller on standard I/O, on an inherited socket whose
// telnet the BBS has done, in UTF-8; and DOOR32.SYS handle -1, the caller on
// standard input and output.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "e2e/caller.h"
#include "e2e/child_process.h"
#include "e2e/terminal.h"
#include "e2e/visit.h"
#include "support/scratch_dir.h"

namespace fizz::testing {
namespace {

using namespace std::chrono_literals;

const std::string kAnsiQuestion = "Do you have ANSI.SYS installed [Y/N] ?";
const std::string kFarewell = "- Thanks for using The Fizzwell Stand -";

// The configuration names another drop file in a directory that is not
// there: the file BBSDEV_DRP names is read all the same.
void WriteNodeConfig(GameDir& game, const std::string& type = "DOOR.SYS", const std::string& dir = "no/such/dir") {
  game.dir.Write("node2.cfg", LfLines({"2", dir, type, "NONE", "NONE"}));
}

std::string BbsDev(const std::string& comm_type, const std::string& parameter, const std::string& charset = "IBM437") {
  return DosLines({"1.0", comm_type, parameter, "zoë", "u-17", "80", "25", "Y", "N", "", "", charset, "en",
                   "Fizzbox 2.1", "Fizz Point", "Max", "30", "3", "Y"});
}

// Writes the file and answers the BBSDEV_DRP setting naming it.
std::map<std::string, std::string> BbsDevSetting(const GameDir& game, const std::string& file) {
  game.dir.Write("bbs/node3/BBSDEV.DRP", file);
  return {{"BBSDEV_DRP", (game.dir.path() / "bbs/node3/BBSDEV.DRP").string()}};
}

// A socket pair whose door end the door inherits, as from a BBS.
struct InheritedSocket {
  InheritedSocket() {
    int fds[2];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    door_end = fds[0];
    caller_end = fds[1];
    fcntl(door_end, F_SETFD, 0);
  }
  int door_end = -1;
  int caller_end = -1;
};

// No console shows the status bar beside a caller on the standard streams;
// a sysop watching the node (the file's node 3) sees the alias on it.
TEST(BbsDevVisitTest, AStdioFilePlaysToTheMenuAndBackWithTheAliasOnTheStatusBar) {
  GameDir game;
  WriteNodeConfig(game);
  Visit visit(game, {"node2.cfg"}, BbsDevSetting(game, BbsDev("stdio", "")), AnsiInterpreter::Profile::BbsTerminal);
  ASSERT_TRUE(visit.ToTheMenu()) << visit.Screen();
  {
    ScratchDir sysop;
    Terminal watcher(sysop.path(), "exec " + std::string(FIZZWELL_BINARY) + " --watch " +
                                       (game.dir.path() / "node2.cfg").string() + " --node 3");
    EXPECT_TRUE(watcher.WaitFor(24, " Zoë ")) << watcher.Screen()[23];
  }
  visit.Keys("4");
  // Its standard input is the caller's line: closed before the end, the caller would be gone.
  ASSERT_TRUE(visit.WaitFor("Now Returning to Fizz Point")) << visit.Screen();
  EXPECT_EQ(visit.Finish(), 0) << visit.Screen();
  EXPECT_FALSE(game.dir.Exists("PROG_ERR.LOG"));
}

// With the caller on the standard streams no console shows the status bar;
// a local visit shows it, with the alias (in CP437) and no time limit.
TEST(BbsDevVisitTest, ALocalFileShowsTheAliasOnTheStatusBar) {
  GameDir game;
  WriteNodeConfig(game);
  const std::string path = BbsDevSetting(game, BbsDev("local", "")).at("BBSDEV_DRP");
  Terminal terminal(game.dir.path(),
                    "sh -c 'BBSDEV_DRP=" + path + " " + std::string(FIZZWELL_BINARY) + " node2.cfg; echo $? >exit-code'");
  ASSERT_TRUE(terminal.WaitForAnywhere(kAnsiQuestion));
  ASSERT_TRUE(terminal.WaitFor(24, " Zoë ")) << terminal.Screen()[23];
  EXPECT_TRUE(terminal.WaitFor(24, "Time Left: 32767")) << terminal.Screen()[23];
  terminal.Keys("Y Enter");
  ASSERT_TRUE(terminal.WaitForAnywhere("Press [ANY KEY] to continue.."));
  terminal.Keys("Space");
  ASSERT_TRUE(terminal.WaitForAnywhere("Your choice:"));
  terminal.Keys("4");
  ASSERT_TRUE(terminal.WaitForExit());
  EXPECT_EQ(game.dir.Read("exit-code"), "0\n");
}

// The BBS has done the telnet: the door sends none, and with the character
// set named it asks the terminal nothing.
TEST(BbsDevVisitTest, ASocketFileIsACleanLine) {
  InheritedSocket socket;
  GameDir game;
  WriteNodeConfig(game);
  Visit visit(game, {"node2.cfg"}, BbsDevSetting(game, BbsDev("socket", std::to_string(socket.door_end))));
  close(socket.door_end);

  Caller caller(socket.caller_end);
  ASSERT_TRUE(caller.WaitFor(kAnsiQuestion, visit.Door())) << caller.Screen();
  caller.Type("Y\r");
  ASSERT_TRUE(caller.WaitFor("Press [ANY KEY] to continue..", visit.Door())) << caller.Screen();
  caller.Type(" ");
  ASSERT_TRUE(caller.WaitFor("Your choice:", visit.Door())) << caller.Screen();
  caller.Type("4");
  ASSERT_TRUE(caller.WaitFor(kFarewell, visit.Door())) << caller.Screen();
  EXPECT_EQ(visit.Door().WaitForExit(30s), 0);
  EXPECT_EQ(caller.Received().find('\xFF'), std::string::npos) << "a telnet command was sent";
  EXPECT_EQ(caller.Received().find("\x1b[6n"), std::string::npos) << "the terminal was asked";
}

// A UTF-8 terminal that answers no cursor report still gets UTF-8: the file
// said so, and nothing was asked.
TEST(BbsDevVisitTest, AUtf8FilesCallerReceivesUtf8Boxes) {
  InheritedSocket socket;
  GameDir game;
  WriteNodeConfig(game);
  Visit visit(game, {"node2.cfg"}, BbsDevSetting(game, BbsDev("socket", std::to_string(socket.door_end), "UTF-8")));
  close(socket.door_end);

  Caller caller(socket.caller_end, nullptr, ModelTerminal::Reads::Utf8, false);
  ASSERT_TRUE(caller.WaitFor(kAnsiQuestion, visit.Door())) << caller.Screen();
  caller.Type("Y\r");
  ASSERT_TRUE(caller.WaitFor("Press [ANY KEY] to continue..", visit.Door())) << caller.Screen();
  caller.Type(" ");
  // The menu's frame, its last corner drawn last.
  ASSERT_TRUE(caller.WaitForRow(20, "\xBC", visit.Door())) << caller.Screen();
  EXPECT_NE(caller.Received().find("\xE2\x95\x9D"), std::string::npos) << "no UTF-8 corner";
  EXPECT_EQ(caller.Received().find("\xBC"), std::string::npos) << "a CP437 byte reached the caller";
  caller.Type("4");
  ASSERT_TRUE(caller.WaitFor(kFarewell, visit.Door())) << caller.Screen();
  EXPECT_EQ(visit.Door().WaitForExit(30s), 0);
}

TEST(BbsDevVisitTest, ARefusedFileEndsWith9AndItsRecordNamesTheLine) {
  GameDir game;
  WriteNodeConfig(game);
  const std::map<std::string, std::string> setting = BbsDevSetting(game, BbsDev("uart", "1"));
  Visit visit(game, {"node2.cfg"}, setting);
  EXPECT_EQ(visit.Finish(), 9);
  const std::vector<std::string> log = SplitDosLines(game.dir.Read("PROG_ERR.LOG"));
  ASSERT_GE(log.size(), 4u);
  EXPECT_EQ(log[1], "Drop file refused");
  EXPECT_EQ(log[3], setting.at("BBSDEV_DRP") + ", line 2: communication type uart is one this door cannot use");
}

// Comm type 2 and handle -1 with no line setting: the caller is on the
// door's standard input and output, here pipes.
TEST(Door32StdioVisitTest, HandleMinusOnePlaysOnThePipes) {
  GameDir game;
  WriteNodeConfig(game, "DOOR32.SYS", "node");
  game.dir.Write("node/door32.sys",
                 LfLines({"2", "-1", "115200", "Fizz Point BBS 1.0", "7", "Jane Doe", "jd", "30", "45", "1", "2"}));
  Visit visit(game, {"node2.cfg"}, {}, AnsiInterpreter::Profile::BbsTerminal);
  ASSERT_TRUE(visit.ToTheMenu()) << visit.Screen();
  visit.Keys("4");
  ASSERT_TRUE(visit.WaitFor("Now Returning to Fizz Point BBS 1.0")) << visit.Screen();
  EXPECT_EQ(visit.Finish(), 0) << visit.Screen();
}

}  // namespace
}  // namespace fizz::testing
