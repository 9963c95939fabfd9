// One configuration for every node: --node and --drop-file on the command
// line stand in for the configuration's lines 1 to 3, so a BBS's recipe is one
// line with its placeholders. Each drop-file type, named in either case, with
// and without a configuration's own lines, against what a real visit reads
// (its debug log and its record's node) and what --check says of it.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/child_process.h"
#include "e2e/visit.h"

namespace fizz::testing {
namespace {

using namespace std::chrono_literals;

// Lines 1 to 3 of a configuration that, were they read, would fail the visit
// with a directory error: the command line's values must win over them.
const std::vector<std::string> kOwnLines = {"9", "no-such-node-dir", "DORINFO1.DEF", "NONE", "NONE"};
const std::vector<std::string> kNoLines = {"", "", "", "NONE", "NONE"};

struct FormCase {
  const char* name;
  std::string file;     // the drop file as the BBS wrote it, under the game directory
  std::string content;
  std::vector<std::string> options;
  std::vector<std::string> config;
  std::string node;      // the node the visit's record names
  std::string looked;    // what the visit's debug log says it looked for
  std::string type;      // the type --check names

  friend void PrintTo(const FormCase& c, std::ostream* os) { *os << c.name; }
};

std::string Dorinfo() { return LfLines({"BBS", "SYSOP", "", "COM0", "0", "", "JANE", "DOE", "", "1", "30", "45"}); }

std::vector<FormCase> FormCases() {
  const std::string door32 = LfLines({"0", "0", "0", "BBS", "7", "", "Jane Doe", "30", "45", "1", "4"});
  const std::string sfdoors = LfLines(LinesWith(32, {{2, "JANE DOE"}, {5, "0"}, {6, "0"}, {7, "45"}}));
  const std::string curruser = LfLines(LinesWith(14, {{1, "JANE DOE"}, {6, "0"}, {13, "90"}}));
  const std::string callinfo = LfLines(LinesWith(36, {{1, "JANE DOE"}, {5, "25"}, {29, "COM0"}}));
  const std::string chain = LfLines(LinesWith(23, {{2, "JANE DOE"}, {16, "2700.00"}, {20, "KB"}, {21, "0"}}));
  return {
      {"DoorSysLowerCase", "n4/DOOR.SYS", DoorSys("COM0:"), {"--node", "4", "--drop-file", "n4/door.sys"}, kOwnLines,
       "4", "Looking for n4/door.sys", "DOOR.SYS"},
      {"DoorSysUpperCaseNoLines", "n4/DOOR.SYS", DoorSys("COM0:"), {"--node=4", "--drop-file=n4/DOOR.SYS"}, kNoLines,
       "4", "Looking for n4/door.sys", "DOOR.SYS"},
      {"Door32", "n4/door32.sys", door32, {"--node", "4", "--drop-file", "n4/door32.sys"}, kOwnLines, "4",
       "Looking for n4/door32.sys", "DOOR32.SYS"},
      {"Door32UpperCaseNoLines", "n4/door32.sys", door32, {"--node", "4", "--drop-file", "n4/DOOR32.SYS"}, kNoLines,
       "4", "Looking for n4/door32.sys", "DOOR32.SYS"},
      {"Dorinfo1", "n4/DORINFO1.DEF", Dorinfo(), {"--node", "4", "--drop-file", "n4/dorinfo1.def"}, kOwnLines, "4",
       "Searching For n4/dorinfo1.def", "DORINFO1.DEF"},
      {"DorinfoOfTheNodeNoLines", "n4/dorinfo4.def", Dorinfo(), {"--node", "4", "--drop-file", "n4/DORINFO4.DEF"},
       kNoLines, "4", "Searching For n4/dorinfo4.def", "DORINFO4.DEF"},
      {"SfDoors", "n4/SFDOORS.DAT", sfdoors, {"--node", "4", "--drop-file", "n4/sfdoors.dat"}, kOwnLines, "4",
       "Looking for n4/SFDOORS.DAT", "SFDOORS.DAT"},
      {"CurrUserNoLines", "n4/curruser.bbs", curruser, {"--node", "4", "--drop-file", "n4/CURRUSER.BBS"}, kNoLines,
       "4", "Looking for n4/CURRUSER.BBS", "CURRUSER.BBS"},
      {"CallInfo", "n4/CALLINFO.BBS", callinfo, {"--node", "4", "--drop-file", "n4/Callinfo.Bbs"}, kOwnLines, "4",
       "Looking for n4/CALLINFO.BBS", "CALLINFO.BBS"},
      {"ChainTxtNoLines", "n4/chain.txt", chain, {"--node", "4", "--drop-file", "n4/chain.txt"}, kNoLines, "4",
       "Looking for n4/CHAIN.TXT", "CHAIN.TXT"},
      {"NodeAloneKeepsTheConfigurationsDropFile", "n2/DOOR.SYS", DoorSys("COM0:"), {"--node", "7"},
       {"2", "n2", "door.sys ", "NONE", "NONE"}, "7", "Looking for n2/door.sys", "DOOR.SYS"},
      {"DropFileAloneKeepsTheConfigurationsNode", "n4/DOOR.SYS", DoorSys("COM0:"), {"--drop-file", "n4/door.sys"},
       kOwnLines, "9", "Looking for n4/door.sys", "DOOR.SYS"},
  };
}

class NodeOptionsVisit : public ::testing::TestWithParam<FormCase> {};

TEST_P(NodeOptionsVisit, TheVisitReadsTheDropFileNamedAndTheCheckSaysSo) {
  const FormCase& c = GetParam();
  GameDir game;
  game.dir.Write("all.cfg", DosLines(c.config));
  game.dir.Write(c.file, c.content);
  const std::map<std::string, std::string> settings = {{"KV_DEBUG", "ON"}, {"RA", "."}};

  std::vector<std::string> check_arguments = {FIZZWELL_BINARY, "--check", "all.cfg"};
  check_arguments.insert(check_arguments.end(), c.options.begin(), c.options.end());
  ChildProcess check(game.dir.path(), check_arguments, settings);
  check.CloseInput();
  EXPECT_EQ(check.WaitForExit(20s), 0) << check.Output();
  EXPECT_NE(check.Output().find("Node:       " + c.node + "\n"), std::string::npos) << check.Output();
  EXPECT_NE(check.Output().find("(" + c.type + ", from "), std::string::npos) << check.Output();
  EXPECT_FALSE(game.dir.Exists("KV_Debug.Log")) << "the check keeps no log";

  std::vector<std::string> visit_arguments = {FIZZWELL_BINARY, "all.cfg"};
  visit_arguments.insert(visit_arguments.end(), c.options.begin(), c.options.end());
  ChildProcess visit(game.dir.path(), visit_arguments, settings);
  visit.Send("N\r");
  visit.CloseInput();
  EXPECT_EQ(visit.WaitForExit(20s), 75) << visit.Output();
  EXPECT_NE(game.dir.Read("KV_Debug.Log").find(c.looked), std::string::npos) << game.dir.Read("KV_Debug.Log");
  EXPECT_NE(game.dir.Read("PROG_ERR.LOG").find("\r\nNode : " + c.node + "\r\n75\r\n"), std::string::npos)
      << game.dir.Read("PROG_ERR.LOG");
}

// The node a visit is given is the one it is watched and listed by.
TEST(NodeOptionsVisit, TheVisitIsListedUnderTheNodeGiven) {
  GameDir game;
  game.dir.Write("all.cfg", DosLines(kOwnLines));
  ChildProcess visit(game.dir.path(), {FIZZWELL_BINARY, "all.cfg", "--node", "7", "--drop-file", "DOOR.SYS"});
  ASSERT_TRUE(visit.ReadUntil([&] { return visit.Output().find("[Y/N] ?") != std::string::npos; }, 15s))
      << visit.Output();
  ChildProcess who(game.dir.path(), {FIZZWELL_BINARY, "--who", "."});
  ASSERT_EQ(who.WaitForExit(15s), 0);
  EXPECT_NE(who.Output().find("\n7\tJane Doe\t"), std::string::npos) << who.Output();
  visit.Send("N\r");
  visit.CloseInput();
  EXPECT_EQ(visit.WaitForExit(20s), 75) << visit.Output();
}

// BBSDEV_DRP names the drop file unless --drop-file does.
TEST(NodeOptionsVisit, TheDropFileGivenWinsOverBbsDevDrp) {
  GameDir game;
  game.dir.Write("all.cfg", DosLines(kNoLines));
  game.dir.Write("n4/DOOR.SYS", DoorSys("COM0:"));
  const std::map<std::string, std::string> settings = {{"KV_DEBUG", "ON"}, {"BBSDEV_DRP", "no/such/bbsdev.drp"}};
  ChildProcess check(game.dir.path(), {FIZZWELL_BINARY, "--check", "all.cfg", "--drop-file", "n4/door.sys"}, settings);
  check.CloseInput();
  EXPECT_EQ(check.WaitForExit(20s), 0) << check.Output();
  ChildProcess visit(game.dir.path(), {FIZZWELL_BINARY, "all.cfg", "--node", "4", "--drop-file", "n4/door.sys"},
                     settings);
  visit.Send("N\r");
  visit.CloseInput();
  EXPECT_EQ(visit.WaitForExit(20s), 75) << visit.Output();
  EXPECT_NE(game.dir.Read("KV_Debug.Log").find("Looking for n4/door.sys"), std::string::npos)
      << game.dir.Read("KV_Debug.Log");
}

INSTANTIATE_TEST_SUITE_P(Forms, NodeOptionsVisit, ::testing::ValuesIn(FormCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fizz::testing
