/*
 * Checks how a visit is closed: the exit steps log an abnormal end, show the reason's message or
 * the farewell, and pause where the reason calls for it. Some tests call GameExit directly with
 * the end already recorded in the door; others install the steps first and let RunVisit, DoorExit
 * or a hot-key procedure lead to the end. A hot-key procedure leaves by throwing an ExitRequest,
 * which RunVisit turns into the code it returns. The results are read from the fake platform, the
 * door and the log in the scratch directory.
 */
#include "exit/game_exit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "common/game_output.h"
#include "door/error_log.h"
#include "door/program_end.h"
#include "door/run_visit.h"
#include "support/door_fixture.h"
#include "support/scratch_dir.h"

namespace fizz {
namespace {

using testing::DoorFixture;
using testing::ScratchDir;

// Fills RunVisit's file-number parameter with 0 for every name; the visits run here end by an exit
// reason, not by an error raised at a source line.
std::uint16_t NoFileNumbers(std::string_view) { return 0; }

// Members are built in this order and destroyed in reverse: out is bound to f.door, so f must come
// before it, and the scratch directory outlasts both.
struct GameExitTest : ::testing::Test {
  ScratchDir dir;
  DoorFixture f;
  GameOutput out{f.door};

  const std::string& Local() const { return f.fake.view->output; }
  bool Shown(const std::string& text) const { return Local().find(text) != std::string::npos; }
};

// What the exit procedure does for what the visit recorded: the log record
// (none for a normal end), what the caller reads after it, and the pause.
struct GameExitCase {
  const char* name;
  std::int16_t exit_code;
  std::optional<FaultAddress> address;
  // Empty means that no log file may exist after the exit.
  std::string record;
  // Each text must appear somewhere after the record; an empty list demands that nothing follows
  // it.
  std::vector<std::string> shown;
  std::int64_t delayed_ms;

  friend void PrintTo(const GameExitCase& c, std::ostream* os) { *os << c.name; }
};

// Adds the parameter by inheritance, so the plain tests further down can use GameExitTest without
// one.
struct GameExitEndTest : GameExitTest, ::testing::WithParamInterface<GameExitCase> {};

TEST_P(GameExitEndTest, LogsShowsAndPausesByTheRecordedEnd) {
  const GameExitCase& c = GetParam();
  f.door.state.BbsName = "Fizz Line";
  f.door.ExitCode = c.exit_code;
  f.door.ErrorAddr = c.address;

  GameExit(f.door, out);

  if (c.record.empty()) {
    EXPECT_FALSE(dir.Exists("PROG_ERR.LOG"));
  } else {
    EXPECT_EQ(dir.Read("PROG_ERR.LOG"), c.record);
  }
  EXPECT_EQ(Local().substr(0, c.record.size()), c.record) << "the record goes to the console first";
  // Cutting the record off by its length limits the search to what comes after it; for a normal
  // end the length is 0 and the whole output is searched.
  const std::string after_record = Local().substr(c.record.size());
  for (const std::string& text : c.shown) {
    EXPECT_NE(after_record.find(text), std::string::npos) << text;
  }
  if (c.shown.empty()) {
    EXPECT_EQ(after_record, "");
  }
  // The address is the sign that an error is still unreported, so the steps clear it once the
  // record is written, while the exit code stays as it was.
  EXPECT_FALSE(f.door.ErrorAddr.has_value()) << "a logged run-time error is not reported again";
  EXPECT_EQ(f.door.ExitCode, c.exit_code);
  EXPECT_EQ(f.fake.clock.DelayedMs(), c.delayed_ms);
}

INSTANTIATE_TEST_SUITE_P(
    GameExit, GameExitEndTest,
    ::testing::Values(
        GameExitCase{"NormalEndShowsTheFarewellAndLogsNothing", 0, std::nullopt, "",
                     {"- Thanks for using The Fizzwell Stand -", "Now Returning to Fizz Line.."}, 0},
        GameExitCase{"OtherEndLogsTheTerminationShowsTheMessageAndPauses", 1, std::nullopt,
                     TerminationRecord("02-26-92", "10:00:00", "01", "Carrier Lost"),
                     {"Carrier lost.  Returning to BBS.\r\n"}, 1000},
        GameExitCase{"EndWithoutMessageIsLoggedUnderItsNumber", 77, std::nullopt,
                     TerminationRecord("02-26-92", "10:00:00", "01", "77"), {}, 1000},
        GameExitCase{"RunTimeErrorIsLoggedTheAddressClearedAndNothingShown", 106,
                     FaultAddress{4, 0x1A2B},
                     RunTimeErrorRecord("02-26-92", "10:00:00", "01", 106, {4, 0x1A2B}), {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The line that ended the visit must not end it again inside the exit steps:
// the reason's message still reaches the local screen and the pause is kept.
TEST(LineEndTest, TheReasonsMessageStillShowsAndTheStepsAreNotHeldUp) {
  const struct {
    const char* name;
    void (*arrange)(testing::FakePlatform&);
    int exit_code;
    const char* message;
    std::int64_t delayed_ms;  // the kit's waits and the exit steps' pause
  } cases[] = {
      {"carrier dropped", [](testing::FakePlatform& p) { p.fossil.ports[0].carrier = false; }, 1,
       "Carrier lost.  Returning to BBS.", 1000},
      {"hang-up signal", [](testing::FakePlatform& p) { p.signals.hang_up = true; }, 1,
       "Carrier lost.  Returning to BBS.", 1000},
      {"terminate signal", [](testing::FakePlatform& p) { p.signals.terminate = true; }, 8,
       "RAXIT Semaphore forced Exit", 1000},
      {"stalled line", [](testing::FakePlatform& p) { p.fossil.ports[0].room_to_send = false; }, 7,
       "CTS - Clear To Send Error/Time Out", 30000 + 1000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    DoorFixture f;
    GameOutput out(f.door);
    // The steps must be bound before the visit starts, because its end reaches them through the
    // door's exit slot.
    InstallGameExits(f.door, out);
    f.door.state.LocalMode = false;
    f.fake.fossil.ports[0].initialised = true;
    // 600 minutes is 10:00, the time of day that the log records in these tests carry.
    f.door.state.LastMinute = 10 * 60;  // no minute to charge at the first check
    c.arrange(f.fake);

    // One character is enough, since the write is where the door notices the ended line. The
    // stalled line adds a wait of 30000 ms to the 1000 ms pause, 31000 in all.
    const int code = RunVisit(f.door, NoFileNumbers, [&] { f.door.DoorWrite(0, 15, 0, "x"); });

    EXPECT_EQ(code, c.exit_code);
    EXPECT_NE(f.fake.view->output.find(c.message), std::string::npos) << f.fake.view->output;
    EXPECT_EQ(f.fake.clock.DelayedMs(), c.delayed_ms);
  }
}

// An empty setting counts as no setting, and the word "BBS" is the last resort when the drop
// file's name is empty too.
TEST(FarewellBbsNameTest, SettingThenDropFileThenBbs) {
  const struct {
    const char* setting;  // nullptr: not set
    const char* bbs_name;
    const char* expected;
  } cases[] = {
      {"Night Owl", "BBS", "Night Owl"},
      {nullptr, "THE PIT", "THE PIT"},
      {"", "THE PIT", "THE PIT"},
      {nullptr, "", "BBS"},
  };
  for (const auto& c : cases) {
    DoorFixture f;
    if (c.setting) f.fake.environment.values["BBSNAME"] = c.setting;
    f.door.state.BbsName = c.bbs_name;
    EXPECT_EQ(FarewellBbsName(f.door), c.expected);
  }
}

TEST_F(GameExitTest, InstallBindsTheExitSlotAndTheThreeKeys) {
  InstallGameExits(f.door, out);
  const DoorState& s = f.door.state;
  EXPECT_TRUE(s.UserHotKeysOn);
  EXPECT_TRUE(s.SysopHotKeysOn);
  EXPECT_EQ(s.UserHotKeys[1], "\x03");
  // The length argument is needed: built from the bare literal, the string would stop at the
  // leading zero byte and be empty.
  EXPECT_EQ(s.SysopHotKeys[1], std::string("\0\x43", 2));
  EXPECT_EQ(s.SysopHotKeys[2], std::string("\0\x44", 2));
  for (int i = 2; i <= kHotKeys; ++i) EXPECT_TRUE(s.UserHotKeys[static_cast<std::size_t>(i)].empty());
  for (int i = 3; i <= kHotKeys; ++i) EXPECT_TRUE(s.SysopHotKeys[static_cast<std::size_t>(i)].empty());

  // Finding the message of reason 9 after DoorExit shows that the slot really leads to the game's
  // exit steps.
  f.door.ExitCode = 9;
  f.door.DoorExit();
  EXPECT_TRUE(Shown("DOOR.SYS file not found."));
}

// Runs a hot-key procedure that must throw and gives back the reason it carried. A plain return is
// recorded as a failure, and the -1 then matches no code expected here.
int EndCodeOf(const HotKeyProc& proc) {
  try {
    proc();
  } catch (const ExitRequest& request) {
    return request.reason;
  }
  ADD_FAILURE() << "the hot-key exit returned";
  return -1;
}

TEST_F(GameExitTest, QuickExitAndSysopReturnLeaveWithCodeZero) {
  InstallGameExits(f.door, out);
  const struct {
    const HotKeyProc& proc;
    const char* line;
  } cases[] = {
      {f.door.state.UserHotProcs[1], "Quick Exit has been activated.."},
      {f.door.state.SysopHotProcs[2], "Sysop has requested you return to the bbs.."},
  };
  for (const auto& c : cases) {
    f.door.state.AnsiMode = 1;
    // The old text gives the clear something to remove; without it the blank row 4 below would
    // prove nothing.
    f.fake.console->Write("\r\n\r\n\r\nold text on row four");
    EXPECT_EQ(EndCodeOf(c.proc), 0) << c.line;
    EXPECT_EQ(f.fake.ScreenRow(5).substr(0, std::string(c.line).size()), c.line);
    EXPECT_EQ(f.fake.console->Screen().At(5, 1).attr, 0x0C);  // light red
    EXPECT_EQ(f.fake.ScreenRow(4), std::string(80, ' '));     // cleared first
  }
}

TEST_F(GameExitTest, ForcedExitHangsUpAndLeavesWith77) {
  InstallGameExits(f.door, out);
  f.door.state.LocalMode = false;
  f.door.FossilInit(0);
  // The procedure serves as the whole visit, so its end passes through RunVisit and the exit steps
  // run after it.
  EXPECT_EQ(RunVisit(f.door, NoFileNumbers, f.door.state.SysopHotProcs[1]), 77);
  // A blank, the clear, the line, and nothing after it for the caller.
  const std::string& sent = f.fake.fossil.ports[0].sent;
  EXPECT_EQ(sent, " \fForced Exit, hanging up on user..\r\n");
  // DTR goes down to hang up and is then raised again.
  EXPECT_EQ(f.fake.fossil.ports[0].dtr, (std::vector<int>{0, 1}));
  EXPECT_EQ(dir.Read("PROG_ERR.LOG"), TerminationRecord("02-26-92", "10:00:00", "01", "77"));
  // 1000 is the pause that the exit steps make for reason 77; the other 700 belong to the forced
  // exit itself.
  EXPECT_EQ(f.fake.clock.DelayedMs(), 700 + 1000);
}

}  // namespace
}  // namespace fizz
