// The files the nodes share in a game directory, as a sysop's set-up leaves
// them: another user's log, links planted where the logs, the lock and the
// table go.
// The door writes through none of them, says on standard error the record the
// log would not take, and ends with the visit's own code.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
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

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kLockRefused =
    "High-score table not locked\r\nNode : 1\r\n!FIZZ10.LCK could not be opened (DOS ERROR      :File access denied)";
const std::string kTableMissing = "Program Termination\r\nNode : 1\r\nFile Not Available\r\n";
const std::string kRefused = "PROG_ERR.LOG could not be written (DOS ERROR      :File access denied); its record:\r\n";

struct SharedFileCase {
  const char* name;
  // The game directory and a directory beside it that a link may point into.
  std::function<void(const ScratchDir& game, const fs::path& elsewhere)> arrange;
  std::map<std::string, std::string> settings;
  std::string keys;
  bool other_user;  // runs as nobody, the game directory's files being root's
  int exit_code;
  std::string said;    // on standard error
  std::string logged;  // in PROG_ERR.LOG, when there is one
  bool root_only;

  friend void PrintTo(const SharedFileCase& c, std::ostream* os) { *os << c.name; }
};

void LinkInto(const ScratchDir& game, const std::string& name, const fs::path& target) {
  fs::create_symlink(target, game.path() / name);
}

std::vector<SharedFileCase> SharedFileCases() {
  return {
      // The first node's user made the log 644: the second's record is said
      // on standard error, and the visit keeps its 75.
      {"AnotherUsersLog",
       [](const ScratchDir& game, const fs::path&) {
         game.Write("PROG_ERR.LOG", "first node\r\n");
         chmod((game.path() / "PROG_ERR.LOG").c_str(), 0644);
       },
       {}, "N\r", true, 75, kRefused, "first node\r\n", true},
      {"LinkAtTheLog",
       [](const ScratchDir& game, const fs::path& elsewhere) {
         LinkInto(game, "PROG_ERR.LOG", elsewhere / "target");
       },
       {}, "N\r", false, 75, kRefused, "", false},
      // A debug line that cannot be written is a run-time error, logged.
      {"LinkAtTheDebugLog",
       [](const ScratchDir& game, const fs::path& elsewhere) {
         LinkInto(game, "KV_Debug.Log", elsewhere / "target");
       },
       {{"KV_DEBUG", "ON"}}, "N\r", false, 5, "", "Exitcode = 5\r\n", false},
      // A lock file refused leaves the table's steps unlocked, so the score
      // is kept, and the record names the file keeping the nodes apart no more.
      {"LinkAtTheLock",
       [](const ScratchDir& game, const fs::path& elsewhere) {
         LinkInto(game, "!FIZZ10.LCK", elsewhere / "target");
       },
       {}, "Y\r 4", false, 0, "", kLockRefused, false},
      {"FifoAtTheLock",
       [](const ScratchDir& game, const fs::path&) { mkfifo((game.path() / "!FIZZ10.LCK").c_str(), 0644); },
       {}, "Y\r 4", false, 0, "", kLockRefused, false},
      // The table is not read through a link (it would be shown, and kept
      // aside as a damaged table where the group can read it) nor from a
      // FIFO (which would hold every node): it is as good as missing.
      {"LinkAtTheTable",
       [](const ScratchDir& game, const fs::path& elsewhere) {
         const fs::path secret = elsewhere.parent_path() / "secret";
         std::ofstream(secret) << "not a table\r\n";
         fs::remove(game.path() / "!FIZZ10.DAT");
         fs::create_symlink(secret, game.path() / "!FIZZ10.DAT");
       },
       {}, "Y\r 4", false, 12, "", kTableMissing, false},
      {"FifoAtTheTable",
       [](const ScratchDir& game, const fs::path&) {
         fs::remove(game.path() / "!FIZZ10.DAT");
         mkfifo((game.path() / "!FIZZ10.DAT").c_str(), 0644);
       },
       {}, "Y\r 4", false, 12, "", kTableMissing, false},
  };
}

std::string ReadFd(int fd) {
  std::string text;
  char chunk[4096];
  lseek(fd, 0, SEEK_SET);
  for (ssize_t got; (got = read(fd, chunk, sizeof chunk)) > 0;) text.append(chunk, static_cast<std::size_t>(got));
  return text;
}

class SharedFileVisit : public ::testing::TestWithParam<SharedFileCase> {};

TEST_P(SharedFileVisit, NothingIsWrittenThroughAndTheVisitKeepsItsCode) {
  const SharedFileCase& c = GetParam();
  if (c.root_only && geteuid() != 0) GTEST_SKIP() << "needs root to run a node as another user";
  ScratchDir side;
  const fs::path elsewhere = side.path() / "elsewhere";
  fs::create_directory(elsewhere);
  const std::string errors_path = (side.path() / "stderr").string();
  const int errors = open(errors_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  GameDir game;
  c.arrange(game.dir, elsewhere);

  std::vector<std::string> arguments = {FIZZWELL_BINARY, "fizzwell.cfg"};
  if (c.other_user) {
    arguments.insert(arguments.begin(), {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
  }
  ChildProcess door(game.dir.path(), arguments, c.settings, ChildStreams{.standard_streams = -1, .inherited = {}, .standard_error = errors});
  door.Send(c.keys);
  door.CloseInput();
  EXPECT_EQ(door.WaitForExit(30s), c.exit_code) << door.Output();

  EXPECT_TRUE(fs::is_empty(elsewhere)) << "written through a link";
  const std::string said = ReadFd(errors);
  close(errors);
  if (c.said.empty()) {
    EXPECT_EQ(said.find("PROG_ERR.LOG"), std::string::npos) << said;
  } else {
    EXPECT_NE(said.find(c.said + "Date : "), std::string::npos) << said;
    EXPECT_NE(said.find("\r\nProgram Termination\r\nNode : 1\r\n75\r\n"), std::string::npos) << said;
  }
  if (!c.logged.empty()) {
    EXPECT_NE(game.dir.Read("PROG_ERR.LOG").find(c.logged), std::string::npos) << game.dir.Read("PROG_ERR.LOG");
  }
}

INSTANTIATE_TEST_SUITE_P(Files, SharedFileVisit, ::testing::ValuesIn(SharedFileCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A group-writable game directory (the nodes' users share its group): the
// log and the lock the door makes there are readable and writable for the
// group too, even under a umask that keeps the group out.
TEST(SharedFileVisit, LogAndLockMadeInAGroupWritableDirectoryAreGroupWritable) {
  GameDir game;
  ASSERT_EQ(chmod(game.dir.path().c_str(), 02775), 0);
  const mode_t umask_before = umask(077);
  Visit visit(game, {"fizzwell.cfg"});
  umask(umask_before);
  visit.Keys("Y\r ");
  ASSERT_TRUE(visit.WaitFor("Your choice:")) << visit.Screen();  // the table's lock was made
  visit.Signal(SIGTERM);  // an end with a record
  EXPECT_EQ(visit.Finish(), 8);
  for (const char* name : {"PROG_ERR.LOG", "!FIZZ10.LCK"}) {
    struct stat st {};
    ASSERT_EQ(stat((game.dir.path() / name).c_str(), &st), 0) << name;
    EXPECT_EQ(st.st_mode & 0060, 0060u) << name;
  }
}

// The bulletins one node's user writes on leaving are replaced by every other
// node's: made in a group-writable directory, they are group-writable.
TEST(SharedFileVisit, BulletinsMadeInAGroupWritableDirectoryAreGroupWritable) {
  GameDir game;
  ASSERT_EQ(chmod(game.dir.path().c_str(), 02775), 0);
  Visit visit(game, {"fizzwell.cfg"});
  visit.Keys("Y\r 4");
  EXPECT_EQ(visit.Finish(), 0) << visit.Screen();
  for (const char* name : {"BULLETIN.TXT", "BULLETIN.ANS"}) {
    struct stat st {};
    ASSERT_EQ(stat((game.dir.path() / name).c_str(), &st), 0) << name;
    EXPECT_EQ(st.st_mode & 0060, 0060u) << name;
  }
}

}  // namespace
}  // namespace fizz::testing
