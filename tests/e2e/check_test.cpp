// fizzwell --check CONFIG: the set-up read as a visit reads it, reported in
// words, with nothing touched.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/child_process.h"
#include "e2e/visit.h"

namespace fizz::testing {
namespace {

using namespace std::chrono_literals;

// The values come back in the reports: 60 as "Time left:  60 minutes", JANE DOE as "Jane Doe", and
// GR as "ANSI:       yes".
std::string DoorSysFor(const std::string& port) {
  return LfLines(LinesWith(21, {{1, port}, {5, "38400"}, {10, "JANE DOE"}, {19, "60"}, {20, "GR"}}));
}

std::string Door32(int handle) {
  return LfLines({"2", std::to_string(handle), "115200", "Fizz Point BBS", "7", "Jane Real", "Jane Doe", "30", "45", "1", "3"});
}

std::string BbsDev(const std::string& version, const std::string& comm_type, const std::string& parameter,
                   const std::string& charset) {
  return LfLines({version, comm_type, parameter, "zoe", "u-17", "80", "25", "Y", "N", "", "", charset, "en",
                  "Fizzbox 2.1", "Fizz Point", "Max", "30", "4", "Y"});
}

struct CheckCase {
  const char* name;
  std::function<void(ScratchDir&)> arrange;  // beside the configuration check.cfg
  std::vector<std::string> arguments;        // after --check
  std::map<std::string, std::string> settings;
  int exit_code;
  // Pieces of the report. The test replaces {dir} by the game directory and adds a line end, so a
  // piece must run to the end of its line, but need not start at its beginning.
  std::vector<std::string> shown;

  friend void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }
};

void Config(ScratchDir& dir, const std::string& type) {
  dir.Write("check.cfg", LfLines({"3", "node3", type, "BULL.TXT", "NONE"}));
}

std::vector<CheckCase> CheckCases() {
  return {
      {"LocalDoorSys",
       [](ScratchDir& dir) {
         // The configuration says door.sys and the file is DOOR.SYS: the search gets past the
         // difference in case, and the report gives the name as it is on disk.
         Config(dir, "door.sys");
         dir.Write("node3/DOOR.SYS", DoorSysFor("COM0:"));
       },
       {"check.cfg"}, {}, 0,
       {"Drop file:  {dir}/node3/DOOR.SYS (DOOR.SYS, from line 3 of check.cfg)", "Caller:     Jane Doe", "Time left:  60 minutes",
        "ANSI:       yes", "Node:       3", "Visit:      local", "  Looking for node3/door.sys",
        "A visit would start."}},
      {"TranslationInMemory",
       [](ScratchDir& dir) {
         Config(dir, "CHAIN.TXT");
         std::vector<std::string> chain(23);
         chain[1] = "ANN LEE";
         chain[15] = "    2700.00";
         chain[19] = "KB";
         chain[20] = "0";
         // The report names door.sys as the file a visit writes, but the check must not make it:
         // the listing taken before the run has to match the one after.
         dir.Write("node3/chain.txt", LfLines(chain));
       },
       {"check.cfg"}, {{"KV_DEBUG", "ON"}}, 0,
       {"Drop file:  {dir}/node3/chain.txt (CHAIN.TXT, from line 3 of check.cfg)", "Writes:     {dir}/node3/door.sys", "Caller:     Ann Lee",
        "Time left:  45 minutes", "A visit would start."}},
      {"LeagueConfigThatDoesNotRead",
       [](ScratchDir& dir) {
         Config(dir, "door.sys");
         dir.Write("node3/DOOR.SYS", DoorSysFor("COM0:"));
         dir.Write("LEAGUE.CFG", "League FIZZNET Fizz League\nColour red\n");
       },
       {"check.cfg"}, {}, 0,
       {"League:     off: LEAGUE.CFG, line 2: unknown keyword Colour", "A visit would start."}},
      {"RemoteCallerOnTheStandardStreams",
       [](ScratchDir& dir) {
         Config(dir, "DOOR.SYS");
         dir.Write("node3/door.sys", DoorSysFor("COM2"));
       },
       {"check.cfg"}, {}, 0,
       {"Visit:      remote, on COM2", "COM2:       the standard streams (default)",
        "Charset:    auto on a socket, cp437 otherwise (default)", "A visit would start."}},
      {"RemoteCallerInUtf8",
       [](ScratchDir& dir) {
         Config(dir, "DOOR.SYS");
         dir.Write("node3/door.sys", DoorSysFor("COM2"));
       },
       {"check.cfg", "--charset", "COM2=utf8"}, {}, 0,
       {"Charset:    utf8, translated both ways (FOSSIL_COM2_CHARSET)", "A visit would start."}},
      {"RemoteCallerWithAnUnknownCharset",
       [](ScratchDir& dir) {
         Config(dir, "DOOR.SYS");
         dir.Write("node3/door.sys", DoorSysFor("COM2"));
       },
       {"check.cfg", "--charset", "COM2=latin1"}, {}, 0,
       {"Charset:    auto on a socket, cp437 otherwise (default): \"latin1\" (FOSSIL_COM2_CHARSET) is not cp437, "
        "utf8 or auto",
        "A visit would start."}},
      {"NoDriver",
       [](ScratchDir& dir) {
         Config(dir, "DOOR.SYS");
         dir.Write("node3/door.sys", DoorSysFor("COM1:"));
       },
       {"check.cfg"}, {{"FOSSIL_COM1", "none"}}, 11,
       {"COM1:       none (no FOSSIL driver) (FOSSIL_COM1=none)",
        "Problem:    FOSSIL_COM1 is none: no FOSSIL driver, so the visit would end at once; name the caller's line "
        "instead (stdio, fd:N, tcp:HOST:PORT or a device).",
        "A visit would end with exit code 11."}},
      {"MissingDropFile", [](ScratchDir& dir) {
         Config(dir, "DORINFO2.DEF");
         // The directory exists but is empty, so the file is what is missing. From dorinfo2.def
         // the search goes on to dorinfo1.def before it gives up with code 4.
         std::filesystem::create_directory(dir.path() / "node3");
       },
       {"check.cfg"}, {{"RA", "."}}, 4,
       {"  Searching For node3/dorinfo2.def", "  Could not find node3/dorinfo1.def",
        "Problem:    File not found: node3/dorinfo2.def, nor node3/dorinfo1.def (the drop file named by lines 2 and "
        "3 of check.cfg): name the file the BBS writes for this node.", "A visit would end with exit code 4."}},
      {"Door32WithAClosedDescriptor",
       [](ScratchDir& dir) {
         Config(dir, "DOOR32.SYS");
         dir.Write("node3/door32.sys", Door32(987));
       },
       {"check.cfg"}, {}, 11,
       {"Caller:     Jane Doe", "COM1:       descriptor 987 (the drop file's line 2)",
        "Problem:    The caller's line on COM1 (the drop file's line 2), descriptor 987, cannot be opened: it is not "
        "open for reading and writing here; the BBS must hand it to the door."}},
      {"Door32HandleMinusOne",
       [](ScratchDir& dir) {
         Config(dir, "DOOR32.SYS");
         // -1 is not refused as a bad descriptor: with no line setting for COM1 it is read as a
         // caller on the standard streams, so the code is 0.
         dir.Write("node3/door32.sys", Door32(-1));
       },
       {"check.cfg"}, {}, 0,
       {"  Door32.Sys handle -1 and no line setting for COM1: the caller on standard input and output (a BBS that "
        "bridges the caller through a TCP port of its own needs --line COM1=tcp:127.0.0.1:PORT)",
        "COM1:       the standard streams (the drop file's line 2)", "A visit would start."}},
      {"BbsDevFromTheVariableInUtf8",
       [](ScratchDir& dir) {
         Config(dir, "DOOR.SYS");
         // The configuration asks for DOOR.SYS, but this is the one drop file written: the file
         // named by BBSDEV_DRP is used instead. Its UTF-8 is reported as utf8.
         dir.Write("node3/BBSDEV.DRP", BbsDev("1.0", "stdio", "", "UTF-8"));
       },
       {"check.cfg"}, {{"BBSDEV_DRP", "node3/BBSDEV.DRP"}}, 0,
       {"  Bbsdev.Drp communication type stdio: the caller on standard input and output",
        "Drop file:  {dir}/node3/BBSDEV.DRP (BBSDEV.DRP, named by BBSDEV_DRP)", "Caller:     Zoe", "Time left:  32767 minutes",
        "Node:       4", "COM1:       the standard streams (the drop file's line 2)",
        "Charset:    utf8 (from the drop file)", "A visit would start."}},
      {"BbsDevSocketNotThere",
       [](ScratchDir& dir) {
         Config(dir, "BBSDEV.DRP");
         dir.Write("node3/bbsdev.drp", BbsDev("1.0", "socket", "987", "IBM437"));
       },
       {"check.cfg"}, {}, 11,
       {"  Bbsdev.Drp communication type socket, descriptor 987: a clean byte stream, no telnet on it",
        "COM1:       descriptor 987, no telnet (the drop file's line 2)"}},
      {"BbsDevRefused",
       [](ScratchDir& dir) {
         Config(dir, "bbsdev.drp");
         dir.Write("node3/bbsdev.drp", BbsDev("2.0", "stdio", "", "IBM437"));
       },
       {"check.cfg"}, {}, 9,
       {"  Bbsdev.Drp refused: {dir}/node3/bbsdev.drp, line 1: version 2.0 is not one this door reads (1.x)",
        "Problem:    The drop file is refused: {dir}/node3/bbsdev.drp, line 1: version 2.0 is not one this door "
        "reads (1.x).",
        "A visit would end with exit code 9."}},
      {"NoConfiguration", nullptr, {}, {}, 10,
       {"Problem:    No configuration file was named: fizzwell --check CONFIG"}},
      {"MissingConfiguration", nullptr, {"nosuch.cfg"}, {}, 10,
       {"Problem:    The configuration file \"nosuch.cfg\" cannot be opened: name this node's configuration, "
        "readable by the door's user."}},
      {"MissingGameFile",
       [](ScratchDir& dir) {
         Config(dir, "DOOR.SYS");
         dir.Write("node3/door.sys", DoorSysFor("COM0:"));
         std::filesystem::remove(dir.path() / "!fizz11.dat");
       },
       {"check.cfg"}, {}, 2,
       {"Problem:    The game's file !fizz11.dat cannot be read (DOS error 2): run the door in its game directory, "
        "where ./fizz install put it."}},
  };
}

std::string WithDir(std::string text, const std::string& dir) {
  // Fills in the first {dir} and leaves a text without one as it is; a text with two would keep
  // the second. The 5 is the length of "{dir}".
  const std::size_t at = text.find("{dir}");
  if (at != std::string::npos) text.replace(at, 5, dir);
  return text;
}

std::vector<std::string> Entries(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) names.push_back(entry.path().string());
  // Directory iteration has no set order, so two listings can be compared only once sorted.
  std::sort(names.begin(), names.end());
  return names;
}

class CheckTest : public ::testing::TestWithParam<CheckCase> {};

// Each row runs one --check process in a fresh game directory. The listing is taken after arrange
// and again after the process has been waited for, so the files the case itself made or removed do
// not count.
TEST_P(CheckTest, ReportsWhatAVisitWouldFindAndTouchesNothing) {
  const CheckCase& c = GetParam();
  GameDir game;
  if (c.arrange) c.arrange(game.dir);
  const std::vector<std::string> before = Entries(game.dir.path());

  std::vector<std::string> arguments = {FIZZWELL_BINARY, "--check"};
  arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
  ChildProcess check(game.dir.path(), arguments, c.settings);
  check.CloseInput();
  EXPECT_EQ(check.WaitForExit(10s), c.exit_code) << check.Output();
  for (const std::string& line : c.shown) {
    // The added line end keeps a longer value from passing: "Node:       3" does not match "Node:
    // 30".
    const std::string expected = WithDir(line, game.dir.path().string()) + "\n";
    EXPECT_NE(check.Output().find(expected), std::string::npos) << expected << "in\n" << check.Output();
  }
  EXPECT_EQ(Entries(game.dir.path()), before) << "no file made, none changed";
}

INSTANTIATE_TEST_SUITE_P(Checks, CheckTest, ::testing::ValuesIn(CheckCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Not a table row, because the descriptor number is known only once the socket pair is open. gtest
// keeps this suite apart from the parameterised one, whose name starts with Checks/.
TEST(CheckTest, TheCallersSocketFromDoor32IsThere) {
  int fds[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
  // Both ends were made close-on-exec. Clearing the flag on this one lets it pass into the child
  // under the same number, which is the number written to door32.sys; the other end stays with the
  // test.
  fcntl(fds[0], F_SETFD, 0);
  GameDir game;
  Config(game.dir, "DOOR32.SYS");
  game.dir.Write("node3/door32.sys", Door32(fds[0]));

  ChildProcess check(game.dir.path(), {FIZZWELL_BINARY, "--check", "check.cfg"});
  // The child has its own copy by now, so the test's is closed; the number is still good for the
  // expected text below.
  close(fds[0]);
  check.CloseInput();
  EXPECT_EQ(check.WaitForExit(10s), 0) << check.Output();
  const std::string line = "COM1:       descriptor " + std::to_string(fds[0]) + " (the drop file's line 2)\n";
  EXPECT_NE(check.Output().find(line), std::string::npos) << check.Output();
  EXPECT_NE(check.Output().find("Node:       3\n"), std::string::npos) << check.Output();
  // Kept open until the check has been waited for, so that the caller's end does not hang up while
  // the line is tried.
  close(fds[1]);
}

// A type the door does not know: the Problem line and standard error name
// line 3, its value and the types the door knows.
TEST(CheckTest, AnUnknownTypeIsSaidWithTheKnownTypesOnStandardErrorToo) {
  GameDir game;
  Config(game.dir, "DOOR.SYS.BAK");
  const std::string errors_path = (game.dir.path() / "stderr").string();
  // Standard error goes to a file of its own, so that each copy of the message can be looked for
  // where it belongs. Close-on-exec keeps this descriptor itself out of the child, which gets the
  // file as its standard error.
  const int errors = open(errors_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ChildProcess check(game.dir.path(), {FIZZWELL_BINARY, "--check", "check.cfg"}, {},
                     ChildStreams{.standard_streams = -1, .inherited = {}, .standard_error = errors});
  check.CloseInput();
  EXPECT_EQ(check.WaitForExit(10s), 4) << check.Output();
  close(errors);
  // The same text follows two prefixes, "Problem:    " in the report and "fizzwell --check: " on
  // standard error. The list of types is part of it, so a type added to the door's list changes
  // this string.
  const std::string said = "Line 3 of check.cfg: \"DOOR.SYS.BAK\" is not a drop-file type; name one of DOOR.SYS, "
                           "DOOR32.SYS, BBSDEV.DRP, SFDOORS.DAT, CURRUSER.BBS, CALLINFO.BBS, CHAIN.TXT, DORINFO1.DEF .. DORINFO9.DEF";
  EXPECT_NE(check.Output().find("Problem:    " + said), std::string::npos) << check.Output();
  EXPECT_NE(game.dir.Read("stderr").find("fizzwell --check: " + said), std::string::npos) << game.dir.Read("stderr");
}

}  // namespace
}  // namespace fizz::testing
