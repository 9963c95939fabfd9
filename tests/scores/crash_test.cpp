// Nodes killed in the middle of their saves: each trial runs several nodes in
// one game directory, every one ranking seasons and publishing the bulletins
// as fast as it can, and kills each with SIGKILL at a random moment.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "common/bulletin_settings.h"
#include "common/money.h"
#include "scores/high_scores.h"
#include "scores/score_files.h"
#include "scores/scores_fixture.h"

namespace fizz::testing {
namespace {

const BulletinSettings kBulletins{"BULL.TXT", "BULL.ANS", true, true};
const Today kToday{"2", "02-26-92"};

// A node that never stops: each season's money is more than any before, so
// every season enters the table and is saved.
[[noreturn]] void NodeSavingForEver(int node) {
  try {
    DoorFixture door;
    door.door.state.UserName = "Node " + std::to_string(node);
    GameOutput out(door.door);
    HighScoreTable table;
    for (;;) {
      const Cents money = std::chrono::steady_clock::now().time_since_epoch() / std::chrono::microseconds(1);
      RankSeason(door.door, out, table, money, kToday);
      PublishBulletins(door.door, out, table, kBulletins);
    }
  } catch (...) {
  }
  _exit(1);  // a node that stopped: the table it met could not be read
}

bool LockIsFree() {
  const int fd = open("!FIZZ10.LCK", O_RDWR);
  const bool free = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0;
  if (fd >= 0) close(fd);
  return free;
}

std::vector<std::string> Temporaries(const ScratchDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(".")) names.push_back(name);
  }
  return names;
}

TEST(CrashTest, SavesKilledAtRandomPointsLeaveAWholeTableAFreeLockAndNoPileOfTemporaries) {
  constexpr int kTrials = 300;
  constexpr int kNodes = 4;
  ScoresFixture f;
  SaveHighScores(f.out, HighScoreTable{.entries = {}, .tableMonth = "2", .unreadableLines = {}});
  std::mt19937 random(20261224);
  std::uniform_int_distribution<int> moment_us(0, 3000);

  for (int trial = 0; trial < kTrials; ++trial) {
    std::vector<pid_t> nodes;
    for (int node = 0; node < kNodes; ++node) {
      const pid_t pid = fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) NodeSavingForEver(node);
      nodes.push_back(pid);
    }
    for (const pid_t pid : nodes) {
      std::this_thread::sleep_for(std::chrono::microseconds(moment_us(random)));
      kill(pid, SIGKILL);
    }
    for (const pid_t pid : nodes) {
      int status = 0;
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
      ASSERT_TRUE(WIFSIGNALED(status)) << "trial " << trial << ": a node stopped by itself";
    }

    // Whole: the file is exactly the text of the table it reads as.
    const HighScoreTable table = LoadHighScores(f.out);
    ASSERT_EQ(f.dir.Read("!FIZZ10.DAT"), HighScoreFileText(table)) << "trial " << trial;
    if (f.dir.Exists("BULL.TXT")) {
      const std::string page = f.dir.Read("BULL.TXT");
      ASSERT_EQ(std::count(page.begin(), page.end(), '\n'), 18) << "trial " << trial;
    }
    ASSERT_TRUE(LockIsFree()) << "trial " << trial;
    // Each save removes what killed nodes left before it, so no more than one
    // per killed node and file stays behind.
    ASSERT_LE(Temporaries(f.dir).size(), static_cast<std::size_t>(3 * kNodes)) << "trial " << trial;
  }

  // A node that finishes publishes the table as it stands and leaves nothing.
  HighScoreTable table;
  PublishBulletins(f.door, f.out, table, kBulletins);
  SaveHighScores(f.out, table);
  EXPECT_EQ(f.dir.Read("BULL.TXT"), BulletinText(table, BulletinStyle::Plain));
  EXPECT_EQ(Temporaries(f.dir), std::vector<std::string>{});
}

}  // namespace
}  // namespace fizz::testing
