#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "scores/high_scores.h"
#include "scores/score_files.h"
#include "scores/scores_fixture.h"

namespace fizz::testing {
namespace {

// The file another node left: "Other Node" with 200 at the top.
std::string OtherNodesFile() {
  HighScoreTable table;
  table.entries[1] = {"Other Node", 20000, "02-25-92"};
  table.tableMonth = "2";
  return HighScoreFileText(table);
}

TEST(TableLockTest, SeasonIsRankedAgainstTheFileAndSavedWhenItEnters) {
  ScoresFixture f;
  f.dir.Write("!FIZZ10.DAT", OtherNodesFile());
  f.table.entries[1] = {"Stale Copy", 50000, "02-01-92"};

  EXPECT_TRUE(RankSeason(f.door, f.out, f.table, 15000, f.today));

  f.table = LoadHighScores(f.out);
  EXPECT_EQ(f.table.entries[1].name, "Other Node");
  EXPECT_EQ(f.table.entries[2].name, "New Caller");
  EXPECT_EQ(f.table.entries[3].name, "");
}

// Another node's file cut short after its names: no dates, no month line.
TEST(TableLockTest, SeasonOnAFileCutShortKeepsItAsideBeforeSaving) {
  ScoresFixture f;
  const std::string whole = OtherNodesFile();
  const std::string cut = whole.substr(0, whole.find("02-25-92"));
  f.dir.Write("!FIZZ10.DAT", cut);

  EXPECT_TRUE(RankSeason(f.door, f.out, f.table, 15000, f.today));

  EXPECT_EQ(f.dir.Read("!FIZZ10.BAD"), cut);
  f.table = LoadHighScores(f.out);
  EXPECT_EQ(f.table.entries[1].name, "Other Node");
  EXPECT_EQ(f.table.entries[2].name, "New Caller");
  EXPECT_EQ(f.table.tableMonth, "2");
}

TEST(TableLockTest, SeasonOutsideTheTableLeavesTheFileAlone) {
  ScoresFixture f;
  HighScoreTable full;
  for (int i = 1; i <= 10; ++i) {
    full.entries[i] = {"Node " + std::to_string(i), (1000 - i) * kCentsPerDollar, "02-25-92"};
  }
  full.tableMonth = "2";
  // A plain decimal would be rewritten in the long form by any save.
  const std::string content = "999\r\n" + HighScoreFileText(full).substr(19);
  f.dir.Write("!FIZZ10.DAT", content);

  EXPECT_FALSE(RankSeason(f.door, f.out, f.table, 1000, f.today));
  EXPECT_EQ(f.dir.Read("!FIZZ10.DAT"), content);
}

TEST(TableLockTest, QuitRereadsTheTableInsteadOfWritingItsOwnCopy) {
  ScoresFixture f;
  f.dir.Write("!FIZZ10.DAT", OtherNodesFile());
  f.table.entries[1] = {"Stale Copy", 50000, "02-01-92"};

  RefreshForBulletins(f.door, f.out, f.table);

  EXPECT_EQ(f.table.entries[1].name, "Other Node");
  EXPECT_EQ(f.dir.Read("!FIZZ10.DAT"), OtherNodesFile());
}

// One node's end of a season in a child process: waits at the gate until the
// parent opens it for every child at once, then ranks its score through a
// door of its own. Exits 0 when the season was ranked.
[[noreturn]] void FinishSeasonInChild(int gate, const std::string& name, Cents money) {
  char byte = 0;
  ssize_t got = 0;
  do {
    got = read(gate, &byte, 1);
  } while (got > 0 || (got < 0 && errno == EINTR));
  int status = 1;
  try {
    DoorFixture node;
    GameOutput out(node.door);
    HighScoreTable table;
    node.door.state.UserName = name;
    RankSeason(node.door, out, table, money, Today{"2", "02-26-92"});
    status = 0;
  } catch (...) {
  }
  _exit(status);
}

TEST(TableLockTest, ManyNodesFinishingAtOnceLoseNoScore) {
  constexpr int kNodes = 40;
  constexpr int kRounds = 4;
  constexpr int kSeasons = kNodes * kRounds;
  ScratchDir dir;
  dir.Write("!FIZZ10.DAT", "");

  std::vector<std::pair<Cents, std::string>> finished;
  for (int round = 0; round < kRounds; ++round) {
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    std::vector<pid_t> children;
    for (int node = 0; node < kNodes; ++node) {
      // Stepping by 37 through 160 places gives every season its own score,
      // high and low ones mixed across the rounds.
      const int season = round * kNodes + node;
      const Cents money = 1000 + ((season * 37) % kSeasons) * 125;
      const std::string name = "Round " + std::to_string(round) + " Node " + std::to_string(node);
      const pid_t pid = fork();
      if (pid < 0) break;
      if (pid == 0) {
        close(gate[1]);
        FinishSeasonInChild(gate[0], name, money);
      }
      children.push_back(pid);
      finished.emplace_back(money, name);
    }
    close(gate[0]);
    close(gate[1]);
    int ranked = 0;
    for (const pid_t pid : children) {
      int status = 0;
      const bool ended = waitpid(pid, &status, 0) == pid;
      if (ended && WIFEXITED(status) && WEXITSTATUS(status) == 0) ++ranked;
    }
    ASSERT_EQ(children.size(), static_cast<std::size_t>(kNodes)) << "fork failed";
    ASSERT_EQ(ranked, kNodes);

    std::sort(finished.begin(), finished.end(), std::greater<>());
    DoorFixture reader;
    GameOutput out(reader.door);
    const HighScoreTable table = LoadHighScores(out);
    for (int i = 1; i <= 10; ++i) {
      const std::size_t place = static_cast<std::size_t>(i - 1);
      EXPECT_EQ(table.entries[i].name, finished[place].second)
          << "round " << round << " entry " << i;
      EXPECT_EQ(table.entries[i].money, finished[place].first);
    }
  }
}

}  // namespace
}  // namespace fizz::testing
