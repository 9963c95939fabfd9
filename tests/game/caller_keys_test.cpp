// What the caller's keys do at the game's prompts and during its pauses.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "exit/game_exit.h"
#include "door/run_visit.h"
#include "game/source_files.h"
#include "game/season_fixture.h"
#include "support/scratch_dir.h"

namespace fizz::testing {
namespace {

// The caller on COM1 of the fake driver.
void CallerOnTheLine(SeasonFixture& f) {
  f.door.state.LocalMode = false;
  f.fake.fossil.ports[0].initialised = true;
}

void CallerTypes(SeasonFixture& f, const std::string& bytes) {
  auto& inbound = f.fake.fossil.ports[0].inbound;
  inbound.insert(inbound.end(), bytes.begin(), bytes.end());
}

enum class Prompt {
  LineInput,  // two lines in a row, as the ANSI question and a name would be, then a key
  Keys,       // three single keys, as the title's any key and the menu read them
  Price,      // the price prompt, then the key after it
};

std::string Answers(SeasonFixture& f, Prompt prompt) {
  switch (prompt) {
    case Prompt::LineInput: {
      const std::string first = f.door.DoorInput("", 0, 40);
      const std::string second = f.door.DoorInput("", 0, 40);
      return first + "|" + second + "|" + f.door.DoorGetKey();
    }
    case Prompt::Keys: {
      std::string keys;
      for (int i = 0; i < 3; ++i) keys += f.door.DoorGetKey();
      return keys;
    }
    case Prompt::Price:
      f.game.SetPrice();
      return std::to_string(f.state.price) + "|" + f.door.DoorGetKey();
  }
  return {};
}

struct KeysCase {
  std::string name;
  Prompt prompt;
  std::string typed;
  std::string answers;

  friend void PrintTo(const KeysCase& c, std::ostream* os) { *os << c.name; }
};

// Every way a terminal sends Enter and erase, at every kind of prompt.
std::vector<KeysCase> KeysCases() {
  const struct {
    const char* name;
    std::string bytes;
  } enters[] = {{"Cr", "\r"}, {"CrLf", "\r\n"}, {"CrNul", std::string("\r\0", 2)}};
  const struct {
    const char* name;
    char byte;
  } erases[] = {{"Backspace", '\b'}, {"Delete", '\x7F'}};
  std::vector<KeysCase> cases;
  for (const auto& enter : enters) {
    const std::string e = enter.bytes;
    cases.push_back({std::string("LineInputEnter") + enter.name, Prompt::LineInput, "ab" + e + "cd" + e + "z", "ab|cd|z"});
    cases.push_back({std::string("KeysEnter") + enter.name, Prompt::Keys, "1" + e + "2", "1\r2"});
    cases.push_back({std::string("PriceEnter") + enter.name, Prompt::Price, "12" + e + "z", "12|z"});
    for (const auto& erase : erases) {
      const std::string x(1, erase.byte);
      cases.push_back({std::string("LineInput") + erase.name + "Enter" + enter.name, Prompt::LineInput,
                       "abc" + x + e + "d" + x + "cd" + e + "z", "ab|cd|z"});
      cases.push_back(
          {std::string("Price") + erase.name + "Enter" + enter.name, Prompt::Price, "125" + x + e + "z", "12|z"});
    }
  }
  // Only the LF right behind a CR is part of Enter; one on its own is a key.
  cases.push_back({"LoneLineFeedIsAKey", Prompt::LineInput, "a\nb\rc\rx", "a\nb|c|x"});
  cases.push_back({"LineFeedAfterAnotherKeyIsAKey", Prompt::Keys, "\r1\n", "\r1\n"});
  return cases;
}

class CallerKeysTest : public ::testing::TestWithParam<KeysCase> {};

TEST_P(CallerKeysTest, EnterAndEraseMeanTheSameFromEveryTerminal) {
  const KeysCase& c = GetParam();
  SeasonFixture f;
  CallerOnTheLine(f);
  CallerTypes(f, c.typed);
  EXPECT_EQ(Answers(f, c.prompt), c.answers);
  EXPECT_TRUE(f.fake.fossil.ports[0].inbound.empty());
}

INSTANTIATE_TEST_SUITE_P(Terminals, CallerKeysTest, ::testing::ValuesIn(KeysCases()),
                         [](const auto& info) { return info.param.name; });

// Something happens while the stand serves week 1's glasses, 200 ms apart.
struct PauseCase {
  const char* name;
  std::function<void(SeasonFixture&)> happen;
  int exit_code;
  const char* shown;   // on the caller's line
  const char* reason;  // the reason line of the record in PROG_ERR.LOG, or nothing logged

  friend void PrintTo(const PauseCase& c, std::ostream* os) { *os << c.name; }
};

const std::string kF9("\0\x43", 2);

class DuringSalesTest : public ::testing::TestWithParam<PauseCase> {};

TEST_P(DuringSalesTest, ActsWithin250MsAsAtAPrompt) {
  const PauseCase& c = GetParam();
  ScratchDir scratch;
  std::filesystem::copy_file(std::filesystem::path(FIZZ_SOURCE_DIR) / "data" / "!FIZZ11b.ASC",
                             scratch.path() / "!FIZZ11b.ASC");
  SeasonFixture f;
  CallerOnTheLine(f);
  InstallGameExits(f.door, f.game.out);
  f.Keys("2\r5\r1\r10\r");  // 50 glasses at 10 cents, 45 customers a day

  std::int64_t happened_ms = -1;
  f.fake.waiter.on_pause = [&] {
    if (happened_ms >= 0 || f.state.glassNo < 10) return;
    happened_ms = f.fake.clock.MonotonicMs();
    c.happen(f);
  };
  // The moment the end begins: a hot key's procedure, or else the exit steps.
  std::int64_t ended_ms = -1;
  for (HotKeyProc* proc : {&f.door.state.UserHotProcs[1], &f.door.state.SysopHotProcs[1], &f.door.state.UserExit}) {
    *proc = [&, then = *proc] {
      if (ended_ms < 0) ended_ms = f.fake.clock.MonotonicMs();
      then();
    };
  }

  EXPECT_EQ(RunVisit(f.door, SourceFileNumber, [&] { f.game.PlaySeason(); }), c.exit_code);

  ASSERT_GE(happened_ms, 0) << "the sales never paused";
  EXPECT_LE(ended_ms - happened_ms, 250);
  EXPECT_EQ(f.state.week, 1);
  EXPECT_NE(f.fake.fossil.ports[0].sent.find(c.shown), std::string::npos) << f.fake.fossil.ports[0].sent;
  EXPECT_EQ(scratch.Exists("PROG_ERR.LOG"), c.reason != nullptr);
  if (c.reason != nullptr) {
    EXPECT_NE(scratch.Read("PROG_ERR.LOG").find("\r\n" + std::string(c.reason) + "\r\n"), std::string::npos)
        << scratch.Read("PROG_ERR.LOG");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sales, DuringSalesTest,
    ::testing::Values(
        PauseCase{"CallerCtrlC", [](SeasonFixture& f) { CallerTypes(f, "\x03"); }, 0,
                  "Quick Exit has been activated..", nullptr},
        PauseCase{"SysopF9", [](SeasonFixture& f) { f.Keys(kF9); }, 77, "Forced Exit, hanging up on user..", "77"},
        PauseCase{"CarrierLost", [](SeasonFixture& f) { f.fake.fossil.ports[0].carrier = false; }, 1,
                  "Carrier lost.  Returning to BBS.", "Carrier Lost"}),
    [](const auto& info) { return std::string(info.param.name); });

// Keys typed during the pauses that are not hot keys wait for the next
// prompt, in order; a paste beyond a keyboard buffer's worth is dropped.
TEST(DuringSalesTest, OtherKeysWaitForTheNextPromptAndAPasteIsBounded) {
  SeasonFixture f;
  CallerOnTheLine(f);
  int pauses = 0;
  f.fake.waiter.on_pause = [&] {
    if (++pauses == 1) CallerTypes(f, "xy");
    if (pauses == 2) CallerTypes(f, std::string(100'000, 'p'));
  };
  f.door.DoorDelay(200);
  f.door.DoorDelay(200);
  EXPECT_EQ(f.fake.clock.DelayedMs(), 400);
  EXPECT_TRUE(f.fake.fossil.ports[0].inbound.empty());
  EXPECT_LE(f.door.KeysTypedAhead(), 256u);
  EXPECT_EQ(f.door.DoorGetKey(), 'x');
  EXPECT_EQ(f.door.DoorGetKey(), 'y');
  EXPECT_EQ(f.door.DoorGetKey(), 'p');
}

}  // namespace
}  // namespace fizz::testing
