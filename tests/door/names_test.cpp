/*
 * Checks the helpers that tidy names, text and directory paths before the door uses them. The two
 * text helpers are plain functions tested by table. The directory check needs real directories, so
 * its fixture builds a small tree in a scratch directory, which is also the current directory, and
 * compares both the returned path and the current directory after the call.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/door_fixture.h"
#include "support/scratch_dir.h"

namespace fizz {
namespace {

using testing::DoorFixture;
using testing::ScratchDir;

TEST(ProperCaseTest, CapitalisesEachWordAndLowersTheRest) {
  // A capital follows the start, a blank or a hyphen, but not an apostrophe or a digit: "o'BRIEN"
  // gives "O'brien". The CP437 literals are split in two because a hex escape would otherwise take
  // the letters B and C as further digits.
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"JOHN SMITH-JONES", "John Smith-Jones"},
      {"mcDONALD", "Mcdonald"},
      {"", ""},
      {"x", "X"},
      {"  two  blanks", "  Two  Blanks"},
      {"o'BRIEN", "O'brien"},
      {"-dash-first", "-Dash-First"},
      {"1ST AVE", "1st Ave"},
      {"\x8E"
       "BC \x99X",
       "\x8E"
       "bc \x99x"},  // CP437 letters are left alone
  };
  for (const auto& c : cases) EXPECT_EQ(Door::ProperCase(c.in), c.out) << c.in;
}

TEST(PrintableTextTest, DropsControlCharactersAndKeepsThePcCharacters) {
  // Only the control byte itself goes, so "[2J" stays as text after its ESC. The string that
  // begins with NUL needs its length of 9 given, or it would end at once.
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"Jane Doe", "Jane Doe"},
      {"Jane\x1B[2JDoe", "Jane[2JDoe"},
      {std::string("\0\a\b\t\n\r\f\x1A\x1F", 9) + "x\x7F", "x"},
      {"\x8E\xFE\xFF", "\x8E\xFE\xFF"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(PrintableText(c.in), c.out) << c.in;
}

class CheckDirTest : public ::testing::Test, protected DoorFixture {
 protected:
  // The fixture's members exist before this body runs, so dir is ready to take the tree.
  CheckDirTest() { std::filesystem::create_directories(dir.path() / "BBS" / "NODE1"); }
  ScratchDir dir;
};

// A DOS path keeps its backslashes; any other gets a slash, as the OS spells it.
TEST_F(CheckDirTest, GivesTheDirectoryWithOneTrailingSeparatorOfItsOwnKind) {
  const std::string bbs = (dir.path() / "BBS").string();
  // A path with a forward slash anywhere ends in one, so "bbs/node1\" changes its last character;
  // a path with only backslashes keeps that kind. The lower-case cases find the upper-case
  // directories, yet come back spelled as they were given.
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"BBS", "BBS/"},
      {"BBS\\", "BBS\\"},
      {"BBS/", "BBS/"},
      {"BBS\\\\", "BBS\\\\"},  // only one separator goes
      {"bbs\\node1", "bbs\\node1\\"},
      {"bbs/node1\\", "bbs/node1/"},
      {"", "\\"},
      {"\\", "\\"},
      {bbs, bbs + "/"},
      {bbs + "//", bbs + "//"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(door.CheckDir(c.in), c.out) << c.in;
    EXPECT_EQ(std::filesystem::current_path(), dir.path()) << "the current directory is put back";
  }
}

TEST_F(CheckDirTest, DirectoryThatCannotBeEnteredEndsWithReasonSixAndAMessage) {
  dir.Write("PLAIN.TXT", "not a directory");
  door.state.AnsiMode = 1;  // the path shows in light green
  for (const std::string missing : {"NOSUCH", "PLAIN.TXT", "BBS\\NODE2\\"}) {
    fake.view->output.clear();
    // Back to the starting colour, or the path's green from the pass before would put a colour
    // sequence in front of the message.
    door.state.CurForeground = 15;
    try {
      door.CheckDir(missing);
      ADD_FAILURE() << missing << " was accepted";
    } catch (const ExitRequest& end) {
      EXPECT_EQ(end.reason, 6);
    }
    std::string shown = missing;
    // The message shows the path without its one trailing backslash.
    if (shown.back() == '\\') shown.pop_back();
    EXPECT_EQ(fake.view->output,
              "A Directory Change error has occured trying to locate\r\n\x1B[0;1;32;40m" + shown + "\r\n");
    EXPECT_EQ(std::filesystem::current_path(), dir.path());
  }
}

}  // namespace
}  // namespace fizz
