/*
 * Checks how a season's money enters the ten-place table and what the caller is told afterwards.
 * The table-driven tests fill a table, call InsertScore and compare all ten entries, with ties,
 * full, empty and unsorted tables among the cases. RankScore is then checked for the name and date
 * it adds to the money. The GameOverMessage tests feed keys to a fake keyboard and read the fake
 * console to see the message, its colours and whether the table is shown.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "scores/high_scores.h"
#include "scores/scores_fixture.h"

namespace fizz::testing {
namespace {

// The table before holds "Old 1", "Old 2", ... with the given money; the
// result is the names from entry 1 down, "New Caller" being the result
// inserted.
struct RankCase {
  const char* name;
  std::vector<Cents> before;
  Cents candidate;
  std::vector<std::string> names_after;
  std::vector<Cents> money_after;

  friend void PrintTo(const RankCase& c, std::ostream* os) { *os << c.name; }
};

class InsertScoreTest : public ::testing::TestWithParam<RankCase> {};

TEST_P(InsertScoreTest, InsertsAtTheRightPlace) {
  const RankCase& c = GetParam();
  HighScoreTable table;
  for (std::size_t i = 0; i < c.before.size(); ++i) {
    // Table places count from 1, so before[0] goes to entry 1.
    table.entries[i + 1] = {"Old " + std::to_string(i + 1), c.before[i], "02-01-92"};
  }

  const bool entered = InsertScore(table, {"New Caller", c.candidate, "02-26-92"});

  // The return value must agree with the table: true exactly when the expected names include "New
  // Caller".
  EXPECT_EQ(entered, std::find(c.names_after.begin(), c.names_after.end(), "New Caller") !=
                         c.names_after.end());
  for (std::size_t i = 0; i < 10; ++i) {
    const HighScoreEntry& entry = table.entries[i + 1];
    // Places past the end of the expected lists must be empty: no name, zero money and no date.
    const std::string name = i < c.names_after.size() ? c.names_after[i] : "";
    const Cents money = i < c.money_after.size() ? c.money_after[i] : 0;
    EXPECT_EQ(entry.name, name) << "entry " << i + 1;
    EXPECT_EQ(entry.money, money) << "entry " << i + 1;
    // The old entries share one date and the new one has another, which shows that a date moves
    // along with its name and money.
    EXPECT_EQ(entry.date, name == "New Caller" ? "02-26-92" : (name.empty() ? "" : "02-01-92"));
  }
}

const std::vector<Cents> kFull = {10000, 9000, 8000, 7000, 6000, 5000, 4000, 3000, 2000, 1000};
const std::vector<std::string> kFullNames = {"Old 1", "Old 2", "Old 3", "Old 4", "Old 5",
                                             "Old 6", "Old 7", "Old 8", "Old 9", "Old 10"};

// A new score goes above those equal to it: 30000 lands in place 2, ahead of both old 30000s, and
// 1000 takes the tenth place from an equal score while 999 does not. Empty places count as zero,
// so 0 enters an empty table and -250 is refused. An unsorted table is put in order when a score
// enters, and the lowest one drops out: 1500 pushes out "Old 9" with 200, not the last entry with
// 5000. A refused score leaves even a wrong order alone.
INSTANTIATE_TEST_SUITE_P(
    Ranking, InsertScoreTest,
    ::testing::Values(
        RankCase{"NewerScoreWinsATie", {50000, 30000, 30000}, 30000,
                 {"Old 1", "New Caller", "Old 2", "Old 3"}, {50000, 30000, 30000, 30000}},
        RankCase{"EqualToTheBestGoesFirst", {50000, 30000}, 50000,
                 {"New Caller", "Old 1", "Old 2"}, {50000, 50000, 30000}},
        RankCase{"BestPushesEveryoneDown", kFull, 15000,
                 {"New Caller", "Old 1", "Old 2", "Old 3", "Old 4", "Old 5", "Old 6", "Old 7",
                  "Old 8", "Old 9"},
                 {15000, 10000, 9000, 8000, 7000, 6000, 5000, 4000, 3000, 2000}},
        RankCase{"EqualToTheTenthReplacesIt", kFull, 1000,
                 {"Old 1", "Old 2", "Old 3", "Old 4", "Old 5", "Old 6", "Old 7", "Old 8",
                  "Old 9", "New Caller"},
                 {10000, 9000, 8000, 7000, 6000, 5000, 4000, 3000, 2000, 1000}},
        RankCase{"BelowTheTenthChangesNothing", kFull, 999, kFullNames, kFull},
        RankCase{"FillsAPartTableDownwards", {50000, 30000}, 1250,
                 {"Old 1", "Old 2", "New Caller"}, {50000, 30000, 1250}},
        RankCase{"EmptyTableTakesZeroAtTheTop", {}, 0, {"New Caller"}, {0}},
        RankCase{"EmptyTableRefusesALoss", {}, -250, {}, {}},
        // Hand-edited tables out of order.
        RankCase{"UnsortedTableTakesTheScoreOnce", {500, 2000}, 1000,
                 {"Old 2", "New Caller", "Old 1"}, {2000, 1000, 500}},
        RankCase{"UnsortedTableLosesItsLowestScore",
                 {1000, 900, 800, 700, 600, 500, 400, 300, 200, 5000}, 1500,
                 {"Old 10", "New Caller", "Old 1", "Old 2", "Old 3", "Old 4", "Old 5", "Old 6",
                  "Old 7", "Old 8"},
                 {5000, 1500, 1000, 900, 800, 700, 600, 500, 400, 300}},
        RankCase{"UnsortedTableBelowEveryScoreStaysAsItWas", {500, 2000, 100, 900, 800, 700,
                                                               600, 400, 300, 200},
                 50, kFullNames, {500, 2000, 100, 900, 800, 700, 600, 400, 300, 200}}),
    [](const auto& info) { return std::string(info.param.name); });

// The caller's result goes in under the caller's name and today's date.
TEST(RankScoreTest, RanksTheCallersMoneyAsToday) {
  ScoresFixture f;
  f.table.entries[1] = {"Old 1", 5000, "02-01-92"};

  EXPECT_TRUE(RankScore(f.door, f.table, 7500, f.today));
  EXPECT_EQ(f.table.entries[1].name, "New Caller");
  EXPECT_EQ(f.table.entries[1].money, 7500);
  EXPECT_EQ(f.table.entries[1].date, "02-26-92");
  EXPECT_EQ(f.table.entries[2].name, "Old 1");
  // The table still has empty places, but these count as zero and a loss ranks below them.
  EXPECT_FALSE(RankScore(f.door, f.table, -1, f.today));
}

TEST(GameOverMessageTest, TellsWhetherTheSeasonMadeTheTable) {
  for (const bool made_it : {true, false}) {
    ScoresFixture f;
    // Enter answers the question about the table with an empty reply, which counts as no.
    f.fake.keyboard->Press("\r");

    GameOverMessage(f.door, f.out, f.table, made_it);

    const std::string message = made_it
                                    ? "Congratulations, you've made a new high score!            "
                                    : "Game Over.  Sorry..  You did not make a new high score.   ";
    // Both messages are blank-padded to 58 characters; the remaining 22 of the 80 columns must be
    // blank.
    EXPECT_EQ(f.Row(19), message + std::string(80 - 58, ' '));
    EXPECT_EQ(f.Row(21).substr(0, 46), "Would you like to see the High Scores Table ? ");
    EXPECT_EQ(f.fake.console->Screen().At(19, 1).attr, 0x0C) << "light red";
    EXPECT_EQ(f.fake.console->Screen().At(21, 1).attr, 0x0F) << "white";
  }
}

TEST(GameOverMessageTest, ShowsTheTableOnlyForAPlainYes) {
  const std::vector<std::pair<std::string, bool>> answers = {
      {"Y", true}, {"y", true}, {"yes", false}, {"", false}, {"N", false}};
  for (const auto& [answer, shows] : answers) {
    ScoresFixture f;
    // The "x" is a spare key that shows what happened after the answer. Showing the table waits
    // for a key and takes it, leaving 0 pending; otherwise it stays in the queue and 1 is pending.
    f.fake.keyboard->Press(answer + "\r" + "x");

    GameOverMessage(f.door, f.out, f.table, false);

    // The reply is compared as a whole, in either case, so "yes" does not count as "y".
    EXPECT_EQ(f.Row(2).find("- Highscores for The Fizzwell Stand -") != std::string::npos, shows)
        << "answer '" << answer << "'";
    EXPECT_EQ(f.fake.keyboard->Pending(), shows ? 0u : 1u) << "answer '" << answer << "'";
  }
}

}  // namespace
}  // namespace fizz::testing
