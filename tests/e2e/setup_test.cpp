// fizzwell-setup as a sysop runs it: a game directory that the BBS's users
// share through a group, made from the game data, and never a file of the
// month's overwritten or a planted link followed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "e2e/child_process.h"
#include "support/scratch_dir.h"

namespace fizz::testing {
namespace {

using namespace std::chrono_literals;

// A group and a user in it that exist only as numbers: the nodes of a BBS
// that run as users other than the sysop's.
constexpr int kBbsGroup = 4242;
constexpr int kNodeUser = 4243;

std::optional<int> RunIn(const std::filesystem::path& dir, const std::vector<std::string>& arguments) {
  ChildProcess child(dir, arguments, {{"FIZZWELL_DATA", std::string(FIZZ_SOURCE_DIR) + "/data"}});
  child.CloseInput();
  return child.WaitForExit(10s);
}

std::optional<int> MakeGameDir(const std::filesystem::path& game, const std::vector<std::string>& more = {}) {
  std::vector<std::string> arguments = {"/bin/sh", std::string(FIZZ_SOURCE_DIR) + "/data/fizzwell-setup.in",
                                        game.string()};
  arguments.insert(arguments.end(), more.begin(), more.end());
  return RunIn(game.parent_path(), arguments);
}

// Runs a command in the game directory as the node's user of the BBS's group.
std::optional<int> AsNode(const std::filesystem::path& game, const std::vector<std::string>& command) {
  std::vector<std::string> arguments = {"/usr/bin/setpriv", "--reuid=" + std::to_string(kNodeUser),
                                        "--regid=" + std::to_string(kBbsGroup), "--clear-groups"};
  arguments.insert(arguments.end(), command.begin(), command.end());
  return RunIn(game, arguments);
}

struct stat StatOf(const std::filesystem::path& path) {
  struct stat status {};
  EXPECT_EQ(0, lstat(path.c_str(), &status)) << path;
  return status;
}

TEST(SetupTest, MakesAGameDirectoryTheNodesOfAGroupShare) {
  ScratchDir scratch;
  const std::filesystem::path game = scratch.path() / "stand";
  ASSERT_EQ(MakeGameDir(game, {std::to_string(kBbsGroup)}), 0);

  EXPECT_EQ(StatOf(game).st_mode & (S_IRWXG | S_ISGID), S_IRWXG | S_ISGID);
  for (const char* file : {"!FIZZ10.DAT", "!FIZZ10.LCK", "PROG_ERR.LOG", "KV_Debug.Log"}) {
    const struct stat status = StatOf(game / file);
    EXPECT_EQ(status.st_gid, static_cast<gid_t>(kBbsGroup)) << file;
    EXPECT_EQ(status.st_mode & (S_IRGRP | S_IWGRP), S_IRGRP | S_IWGRP) << file;
  }

  // Another user of the group appends to the log, replaces the table as a
  // save does (a new file renamed over it) and takes the lock for writing.
  EXPECT_EQ(AsNode(game, {"sh", "-c",
                          "echo record >>PROG_ERR.LOG && : >.new && mv -f .new '!FIZZ10.DAT' && "
                          ": 1<>'!FIZZ10.LCK'"}),
            0);
  EXPECT_EQ(StatOf(game / "!FIZZ10.DAT").st_gid, static_cast<gid_t>(kBbsGroup));

  // The sample set-up is one a visit would start with, for that user too.
  EXPECT_EQ(AsNode(game, {FIZZWELL_BINARY, "--check", "fizzwell.cfg"}), 0);
}

TEST(SetupTest, AnUpdateReplacesTheScreensAndKeepsTheMonthsFiles) {
  ScratchDir scratch;
  const std::filesystem::path game = scratch.path() / "stand";
  ASSERT_EQ(MakeGameDir(game), 0);
  const std::string table = "JANE DOE\r\n12/01/26\r\n2500\r\n12\r\n";
  scratch.Write("stand/!FIZZ10.DAT", table);
  scratch.Write("stand/fizzwell.cfg", "2\r\n/home/bbs/node2\r\nDOOR32.SYS\r\nNONE\r\nNONE\r\n");
  scratch.Write("stand/DOOR.SYS", "edited");
  scratch.Write("stand/!FIZZ11a.ASC", "old art");

  ASSERT_EQ(MakeGameDir(game), 0);
  EXPECT_EQ(scratch.Read("stand/!FIZZ10.DAT"), table);
  EXPECT_EQ(scratch.Read("stand/fizzwell.cfg"), "2\r\n/home/bbs/node2\r\nDOOR32.SYS\r\nNONE\r\nNONE\r\n");
  EXPECT_EQ(scratch.Read("stand/DOOR.SYS"), "edited");
  EXPECT_EQ(scratch.Read("stand/!FIZZ11a.ASC"), scratch.Read(std::string(FIZZ_SOURCE_DIR) + "/data/!FIZZ11a.ASC"));
}

// The install rules and the installed fizzwell-setup together: it finds the
// data where the rules put it, and what it lays out is a set-up a visit
// starts with.
TEST(SetupTest, TheInstalledTreeMakesAGameDirectoryAVisitStartsIn) {
  ScratchDir scratch;
  const std::filesystem::path prefix = scratch.path() / "usr";
  ASSERT_EQ(RunIn(scratch.path(), {FIZZ_CMAKE, "--install", FIZZ_BUILD_DIR, "--prefix", prefix.string()}), 0);
  for (const char* file : {"share/man/man6/fizzwell.6.gz", "share/man/man6/fizzwell-setup.6.gz",
                           "share/doc/fizzwell/README.md", "share/doc/fizzwell/docs/bbs/synchronet.md",
                           "share/fizzwell/fizzwell.cfg.txt"}) {
    EXPECT_TRUE(std::filesystem::is_regular_file(prefix / file)) << file;
  }

  const std::filesystem::path game = scratch.path() / "stand";
  ChildProcess setup(scratch.path(), {(prefix / "bin/fizzwell-setup").string(), game.string()});
  setup.CloseInput();
  ASSERT_EQ(setup.WaitForExit(10s), 0);
  EXPECT_EQ(RunIn(game, {(prefix / "bin/fizzwell").string(), "--check", "fizzwell.cfg"}), 0);
}

class SetupLinkTest : public ::testing::TestWithParam<const char*> {};

TEST_P(SetupLinkTest, RefusesALinkInPlaceOfAFileItWrites) {
  ScratchDir scratch;
  const std::filesystem::path game = scratch.path() / "stand";
  std::filesystem::create_directory(game);
  scratch.Write("elsewhere", "not the door's");
  std::filesystem::permissions(scratch.path() / "elsewhere", std::filesystem::perms::owner_read);
  std::filesystem::create_symlink(scratch.path() / "elsewhere", game / GetParam());

  EXPECT_EQ(MakeGameDir(game, {std::to_string(kBbsGroup)}), 1);
  const struct stat target = StatOf(scratch.path() / "elsewhere");
  EXPECT_EQ(target.st_mode & 07777, static_cast<mode_t>(S_IRUSR));
  EXPECT_NE(target.st_gid, static_cast<gid_t>(kBbsGroup));
  EXPECT_EQ(scratch.Read("elsewhere"), "not the door's");
}

INSTANTIATE_TEST_SUITE_P(EveryFileItWrites, SetupLinkTest,
                         ::testing::Values("!FIZZ10.DAT", "!FIZZ10.LCK", "PROG_ERR.LOG", "KV_Debug.Log",
                                           "!FIZZ11a.ASC", "start.sh", "fizzwell.cfg", "DOOR.SYS"));

}  // namespace
}  // namespace fizz::testing
