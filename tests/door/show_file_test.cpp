/*
 * DoorShowFile is driven as for a remote ANSI caller, and the bytes that reach the fake port 0 are
 * compared exactly. Most tests go through Show, which writes the content to a scratch file, shows
 * that file and returns what the port has collected. The expected bytes cover the opening clear,
 * line ends, the length limit and clear sequences inside the file. The remaining tests look at
 * side effects: the screen rows, the file's permissions and the error raised when reading fails.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "door/program_end.h"
#include "support/door_fixture.h"
#include "support/scratch_dir.h"

namespace fizz {
namespace {

using testing::DoorFixture;
using testing::ScratchDir;

const std::string kClear = "\x1B[2J";
// One NUL for each of the four bytes of kClear, which a clear sequence inside a file is replaced
// by.
const std::string kNuls(4, '\0');

class ShowFileTest : public ::testing::Test, protected DoorFixture {
 protected:
  ShowFileTest() {
    door.state.LocalMode = false;
    door.state.AnsiMode = 1;
    // Counted from midnight, so 600 is the 10:00 at which the fake clock stands. A timer check
    // during the show then charges nothing.
    door.state.LastMinute = 10 * 60;  // this minute is counted already
    fake.fossil.ports[0].initialised = true;
  }
  // What the caller received from showing a file with this content.
  std::string Show(std::string_view content) {
    dir.Write("SCREEN.ASC", content);
    door.DoorShowFile("SCREEN.ASC");
    // The port collects everything sent since it was last emptied, so a test that sends more than
    // once has to clear it in between.
    return fake.fossil.ports[0].sent;
  }
  ScratchDir dir;
};

TEST_F(ShowFileTest, MissingFileIsReportedInYellowWithoutClearing) {
  door.DoorShowFile("NOWHERE.ASC");
  EXPECT_EQ(fake.fossil.ports[0].sent, "\x1B[0;1;33;40mError :2 File Not Found...\r\n");
  // Trying to open a missing file must not create it.
  EXPECT_FALSE(dir.Exists("NOWHERE.ASC"));
}

TEST_F(ShowFileTest, LinesAreShownAfterAClearEachWithALineEnd) {
  // A line holds at most 255 characters, and an LF counts as one of them. 254 x and an LF just fit
  // and go out whole; of 300 x the last 45 are dropped together with the LF, so the next line
  // follows directly. A CR ends a line and goes out as CR LF, unless the line was cut.
  const struct {
    const char* name;
    std::string content;
    std::string sent;
  } cases[] = {
      {"last line without line end", "one\r\ntwo", kClear + "one\r\ntwo\r\n"},
      {"cr only", "one\rtwo\r", kClear + "one\r\ntwo\r\n"},
      {"lf only lines keep their lfs", "one\ntwo\nthree", kClear + "one\ntwo\nthree\r\n"},
      {"lf only lines are cut one by one", std::string(300, 'x') + "\n" + std::string(300, 'y') + "\nz",
       kClear + std::string(255, 'x') + std::string(255, 'y') + "z\r\n"},
      {"lf ends a short line after a long one", std::string(254, 'x') + "\n" + "y\n",
       kClear + std::string(254, 'x') + "\ny\n"},
      {"text after ctrl-z",
       "one\r\ntwo\x1A"
       "three\r\n",
       kClear + "one\r\ntwo\r\n"},
      {"empty file", "", kClear},
      {"long line is cut and gets no line end", std::string(300, 'x') + "\r\nend\r\n",
       kClear + std::string(255, 'x') + "end\r\n"},
      {"file's own colours pass through", "\x1B[1;31mred\r\n", kClear + "\x1B[1;31mred\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fake.fossil.ports[0].sent.clear();
    EXPECT_EQ(Show(c.content), c.sent);
  }
}

TEST_F(ShowFileTest, TitleWithLfLineEndsReachesTheCallerWhole) {
  std::ifstream in(std::filesystem::path(FIZZ_SOURCE_DIR) / "data" / "!FIZZ11a.ASC", std::ios::binary);
  std::string title{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // Over 255 bytes, the file would be cut if its LFs did not also end lines once the CRs are
  // removed below.
  ASSERT_GT(title.size(), 255u);
  std::erase(title, '\r');
  EXPECT_EQ(Show(title), kClear + title);
}

TEST_F(ShowFileTest, ClearSequenceInTheFileClearsThroughTheKitAndGoesOutAsNuls) {
  // Both J and j count as a clear. Each one sends the kit's own clear first and then the four
  // NULs, in the place where the sequence stood.
  EXPECT_EQ(Show("a\x1B[2Jb\r\nc\x1B[2jd\r\n"),
            kClear + "a" + kClear + kNuls + "b\r\nc" + kClear + kNuls + "d\r\n");
}

TEST_F(ShowFileTest, WithTheStatusLineOnClearsAreFormFeedsAndRowsBelowStay) {
  door.state.StatusLineOn = true;
  door.ScreenWrite(1, 24, 0x70, "status");
  // A form feed replaces the ANSI clear here, both for the opening clear and for the one in the
  // file; the NULs follow the second as before.
  EXPECT_EQ(Show("a\x1B[2Jb\r\n"),
            "\f"
            "a\f" +
                kNuls + "b\r\n");
  EXPECT_EQ(fake.ScreenRow(24).substr(0, 6), "status");
}

TEST_F(ShowFileTest, FirstLineChangesToWhiteOnlyWhenTheColoursDiffer) {
  // The empty text only changes the current colours. What it sends is thrown away, so the colour
  // sequence expected below comes from the show itself, ahead of the clear.
  door.DoorWrite(0, 14, 0, "");
  fake.fossil.ports[0].sent.clear();
  EXPECT_EQ(Show("x\r\n"), "\x1B[0;1;37;40m" + kClear + "x\r\n");
}

TEST_F(ShowFileTest, FileIsLeftWithTheArchiveAttributeOnly) {
  dir.Write("SCREEN.ASC", "x\r\n");
  const auto path = dir.path() / "SCREEN.ASC";
  // Without the owner's write bit the file is read-only; the show has to give the bit back.
  std::filesystem::permissions(path, std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
  // The lower-case name must find the upper-case file.
  door.DoorShowFile("screen.asc");
  const auto perms = std::filesystem::status(path).permissions();
  EXPECT_NE(perms & std::filesystem::perms::owner_write, std::filesystem::perms::none);
  EXPECT_EQ(fake.fossil.ports[0].sent, kClear + "x\r\n");
}

TEST_F(ShowFileTest, ReadErrorIsRunTimeError100) {
  // Nothing is mapped at address 0, so reading this process's memory from the
  // start of the file fails.
  const std::string unreadable = "/proc/self/mem";
  if (!std::filesystem::exists(unreadable)) GTEST_SKIP() << "no " << unreadable;
  try {
    door.DoorShowFile(unreadable);
    ADD_FAILURE() << "the read error went unnoticed";
  } catch (const RunTimeError& error) {
    EXPECT_EQ(error.number, 100);
    // The error has to carry the place of the failing read, since that is what an error log would
    // name.
    EXPECT_TRUE(std::string_view(error.where.file_name()).ends_with("door/show_file.cpp"))
        << "the error log would point elsewhere: " << error.where.file_name();
  }
  // The file opened and the clear went out before the first read failed.
  EXPECT_EQ(fake.fossil.ports[0].sent, kClear);
}

}  // namespace
}  // namespace fizz
