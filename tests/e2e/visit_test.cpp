// Whole visits of the real door in a game directory, with the keys on its
// standard input and its local screen read back from its standard output
// through the DOS console model.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "door/program_end.h"
#include "e2e/visit.h"
#include "game/source_files.h"
#include "platform/console/ansi_interpreter.h"
#include "platform/console/screen_memory.h"
#include "support/scratch_dir.h"

namespace fizz::testing {
namespace {

using namespace std::chrono_literals;

// Pads to four upper-case digits, so 10 gives "000A"; sixteen bits need no more, and the fifth
// char holds the terminating zero.
std::string HexWord(std::uint16_t value) {
  char text[5];
  std::snprintf(text, sizeof text, "%04X", value);
  return text;
}

// One way for a visit to end: what is set up, what is typed, and what must be left on the screen
// and on disk. The bulletins flag comes last with a default, so a row may leave it out.
struct EndCase {
  const char* name;
  std::function<void(ScratchDir&)> arrange;  // changes to the standard game directory
  std::vector<std::string> arguments;
  std::string keys;
  std::map<std::string, std::string> settings;
  int exit_code;
  std::vector<std::string> shown;   // texts the final screen shows
  std::vector<std::string> record;  // the PROG_ERR.LOG record after its date line; empty: no log
  bool bulletins = false;           // the bulletins were written

  // GoogleTest finds this by its name and prints the case's name instead of the bytes of the
  // struct.
  friend void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }
};

const std::vector<std::string> kConfig = {"fizzwell.cfg"};
const std::string kFarewell = "- Thanks for using The Fizzwell Stand -";
// Matched letter for letter against the screen, so the spelling here has to stay that of the
// door's message. The quoted file name is added by each case.
const std::string kSharingError = "File Sharing error occured while accessing file ";

// The keys of a row are sent in one go, so they must answer the prompts in order. "Node : 1" and
// "Node : 01" are compared literally and are not interchangeable: the rows whose configuration
// file is not given or cannot be read, among others, expect the second form.
std::vector<EndCase> EndCases() {
  return {
      {"QuitFromTheMenu", nullptr, kConfig, "Y\r 4", {}, 0,
       {kFarewell, "Now Returning to BBS.."}, {}, true},
      {"NoAtTheAnsiQuestion", nullptr, kConfig, "N\r", {}, 75,
       {"[Must have ANSI color for this game]", "Do you have ANSI.SYS installed [Y/N] ? N"},
       {"Program Termination", "Node : 1", "75"}},
      {"LowerCaseNoAtTheAnsiQuestion", nullptr, kConfig, "n\r", {}, 75, {},
       {"Program Termination", "Node : 1", "75"}},
      {"CtrlCAtTheMenu", nullptr, kConfig, "no\r \x03", {}, 0,
       {"Quick Exit has been activated..", kFarewell}, {}},
      {"NoArgument", nullptr, {}, "", {}, 10,
       {"Error in your COMMAND line.  Config file not found.",
        "More details are in the DOC files."},
       {"Program Termination", "Node : 01", "10"}},
      {"BadLineOption", nullptr, {"fizzwell.cfg", "--line", "COM9=stdio"}, "", {}, 10,
       {"Error in your COMMAND line.  Config file not found."}, {"Program Termination", "Node : 01", "10"}},
      {"MissingDoorSys", [](ScratchDir& dir) { std::filesystem::remove(dir.path() / "DOOR.SYS"); },
       kConfig, "", {}, 9, {"DOOR.SYS file not found.  Check COMMAND line / CFG File."},
       {"Program Termination", "Node : 1", "Cannot Find Door.Sys"}},
      {"MissingDropFileDirectory", [](ScratchDir& dir) { dir.Write("fizzwell.cfg", Config("nowhere")); },
       kConfig, "", {}, 6,
       {"A Directory Change error has occured trying to locate", "nowhere",
        "Directory read/change error"},
       {"Program Termination", "Node : 1", "Directory Change/Read Error"}},
      {"MissingGameDataFile",
       [](ScratchDir& dir) { std::filesystem::remove(dir.path() / "!fizz11.dat"); }, kConfig,
       "Y\r ", {}, 2, {},
       {"Run-time error occurred", "Node : 1", "Exitcode = 2", "DOS ERROR      :File not found",
        "Address of error:", "  Segment: " + HexWord(SourceFileNumber("game/entry.cpp"))}},
      // Beside a caller on a line, standard output (not a terminal) shows nothing.
      {"NoFossilDriver", [](ScratchDir& dir) { dir.Write("DOOR.SYS", DoorSys("COM1:")); }, kConfig,
       "", {{"FOSSIL_COM1", "none"}}, 11, {},
       {"Program Termination", "Node : 1", "No Caller Line"}},
      // Files and directories a visit needs that are not there.
      {"MissingConfigFile", nullptr, {"nowhere.cfg"}, "", {}, 10,
       {kSharingError + "\"nowhere.cfg\",", "Error in your COMMAND line.  Config file not found."},
       {"Program Termination", "Node : 01", "10"}},
      {"ConfigFileIsADirectory",
       [](ScratchDir& dir) {
         // The file has to go first, as a directory cannot be made under a name still in use. The
         // name then exists but cannot be read as a file, and the case expects the same code 10 as
         // a missing one.
         std::filesystem::remove(dir.path() / "fizzwell.cfg");
         std::filesystem::create_directory(dir.path() / "fizzwell.cfg");
       },
       kConfig, "", {}, 10, {kSharingError + "\"fizzwell.cfg\","},
       {"Program Termination", "Node : 01", "10"}},
      {"MissingHighScoreTable",
       [](ScratchDir& dir) { std::filesystem::remove(dir.path() / "!FIZZ10.DAT"); }, kConfig, "Y\r ",
       {}, 12, {"or file may not be found."},
       {"Program Termination", "Node : 1", "File Not Available"}},
      {"HighScoreTableIsADirectory",
       [](ScratchDir& dir) {
         // The same swap for the score table, again expected to end like the missing file, with
         // code 12.
         std::filesystem::remove(dir.path() / "!FIZZ10.DAT");
         std::filesystem::create_directory(dir.path() / "!FIZZ10.DAT");
       },
       kConfig, "Y\r ", {}, 12, {"or file may not be found."},
       {"Program Termination", "Node : 1", "File Not Available"}},
      {"MissingSemaphoreDirectory", nullptr, kConfig, "", {{"RASEM", "nowhere"}}, 6,
       {"Directory read/change error"},
       {"Program Termination", "Node : 01", "Directory Change/Read Error"}},
  };
}

class VisitEndTest : public ::testing::TestWithParam<EndCase> {};

// Runs one row of the table from a new game directory, so no case sees files left by another. The
// checks come after the exit, when the screen and the log are final.
TEST_P(VisitEndTest, EndsWithItsCodeScreenAndLog) {
  const EndCase& c = GetParam();
  GameDir game;
  // A nullptr in the table makes an empty std::function, and calling that would throw.
  if (c.arrange) c.arrange(game.dir);

  Visit visit(game, c.arguments, c.settings);
  // The keys are sent before any prompt is awaited and wait in the door's input; Finish then
  // closes it, so a case without keys meets the end of input at once.
  visit.Keys(c.keys);
  std::optional<int> code = visit.Finish();

  // Stops the test here, because the next line reads the code out of the optional.
  ASSERT_TRUE(code.has_value()) << "the door did not end by itself\n" << visit.Screen();
  EXPECT_EQ(*code, c.exit_code) << visit.Screen();
  for (const std::string& text : c.shown) {
    EXPECT_TRUE(visit.Shows(text)) << "missing \"" << text << "\" on\n" << visit.Screen();
  }

  if (c.record.empty()) {
    EXPECT_FALSE(game.dir.Exists("PROG_ERR.LOG")) << game.dir.Read("PROG_ERR.LOG");
  } else {
    std::vector<std::string> log = SplitDosLines(game.dir.Read("PROG_ERR.LOG"));
    // The extra one is the date line: a record of three lines needs a log of at least four.
    // Further lines are allowed, but a shorter log must stop the test before it is indexed.
    ASSERT_GE(log.size(), c.record.size() + 1) << game.dir.Read("PROG_ERR.LOG");
    EXPECT_TRUE(log[0].starts_with("Date : ")) << log[0];
    for (std::size_t i = 0; i < c.record.size(); ++i) EXPECT_EQ(log[i + 1], c.record[i]);
  }

  // Compared both ways, so a bulletin that appears where none is expected fails as well.
  EXPECT_EQ(game.dir.Exists("BULLETIN.TXT"), c.bulletins);
  EXPECT_EQ(game.dir.Exists("BULLETIN.ANS"), c.bulletins);
}

// GoogleTest builds the test names from these, so case names must be unique and without spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Visits, VisitEndTest, ::testing::ValuesIn(EndCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The BBS forcing the door out, or an interrupt: both end through the exit
// steps, with the code and the record of a forced end.
TEST(VisitTest, TerminateAndInterruptEndTheVisitThroughTheExitSteps) {
  for (const int number : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(number == SIGTERM ? "SIGTERM" : "SIGINT");
    GameDir game;
    Visit visit(game, kConfig);
    visit.Keys("Y\r ");
    // Reaching the menu first puts the signal at a known point of the visit; sent right after the
    // start, it could land before the door had set up its handling.
    ASSERT_TRUE(visit.WaitFor("Your choice:")) << visit.Screen();

    visit.Signal(number);
    const std::optional<int> code = visit.Finish();

    ASSERT_TRUE(code.has_value()) << "ended by the signal itself";
    EXPECT_EQ(*code, 8);
    const std::vector<std::string> log = SplitDosLines(game.dir.Read("PROG_ERR.LOG"));
    ASSERT_EQ(log.size(), 4u) << game.dir.Read("PROG_ERR.LOG");
    EXPECT_EQ(log[1], "Program Termination");
    EXPECT_EQ(log[3], "Forced Exit via RAXIT Semaphore");
  }
}

// Key by key, so each screen can be read while the door waits on it.
TEST(VisitTest, TitleInstructionsAndBackToTheMenu) {
  GameDir game;
  Visit visit(game, kConfig);

  ASSERT_TRUE(visit.WaitFor("Do you have ANSI.SYS installed [Y/N] ?")) << visit.Screen();
  // rfind from position 0 can match at the start of the row alone, so this asks whether the row
  // begins with the text.
  EXPECT_EQ(visit.Row(1).rfind("[Must have ANSI color for this game]", 0), 0u) << visit.Screen();
  visit.Keys("Y\r");

  ASSERT_TRUE(visit.WaitFor("Press [ANY KEY] to continue..")) << visit.Screen();
  EXPECT_EQ(visit.Row(22).rfind("Press [ANY KEY] to continue..", 0), 0u) << visit.Screen();
  EXPECT_TRUE(visit.Shows("v1.1")) << visit.Screen();
  visit.Keys(" ");

  ASSERT_TRUE(visit.WaitFor("Your choice:")) << visit.Screen();
  visit.Keys("2");

  ASSERT_TRUE(visit.WaitFor("- Instructions for The Fizzwell Stand -")) << visit.Screen();
  // The heading can show while the lines below it are still being drawn. Row 15 is the lowest row
  // read here, so its prompt is awaited before the rows are compared.
  ASSERT_TRUE(visit.WaitForRow(15, "to continue..")) << visit.Screen();
  // Rows count from 1 but substr counts from 0: offset 7 with length 59 covers columns 8 to 66.
  // The blanks around the heading are part of the comparison.
  EXPECT_EQ(visit.Row(4).substr(7, 59),
            "            - Instructions for The Fizzwell Stand -        ");
  EXPECT_EQ(visit.Row(6).substr(7, 60),
            "  The object of this game is to see how much money you can  ");
  EXPECT_EQ(visit.Row(11).substr(7, 17), "at the next week.");
  EXPECT_EQ(visit.Row(13).substr(7, 60),
            "Hit CONTROL C anytime during the game to Return to the BBS. ");
  EXPECT_EQ(visit.Row(15).substr(7, 29), "Press [ANY KEY] to continue..");
  visit.Keys(" ");

  // Back at the menu: its heading is drawn over the instructions again.
  ASSERT_TRUE(visit.WaitFor("- Main Menu -")) << visit.Screen();
  // The quit key goes out before Finish closes the input, so the visit ends by the menu's choice
  // with code 0.
  visit.Keys("4");
  std::optional<int> code = visit.Finish();
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, 0);
  // The model keeps the last screen after the process has gone, so the farewell can still be
  // looked for.
  EXPECT_TRUE(visit.Shows(kFarewell)) << visit.Screen();
}

}  // namespace
}  // namespace fizz::testing
