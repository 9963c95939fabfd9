#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "support/door_fixture.h"
#include "support/exit_reason_of.h"

namespace fizz::testing {
namespace {

const std::string kF3("\0\x3D", 2);
const std::string kF9("\0\x43", 2);
const std::string kF10("\0\x44", 2);
const std::string kAltD("\0\x20", 2);
const std::string kCursorUp("\0\x48", 2);

// The game's hot keys: Ctrl-C for the caller and the sysop, F9 and F10 for the
// sysop only; each procedure counts its runs.
struct InputFixture : DoorFixture {
  InputFixture() {
    DoorState& s = door.state;
    s.UserHotKeys[1] = "\x03";
    s.UserHotProcs[1] = [this] { ++ctrl_c_runs; };
    s.SysopHotKeys[1] = kF9;
    s.SysopHotProcs[1] = [this] { ++f9_runs; };
    s.SysopHotKeys[2] = kF10;
    s.SysopHotProcs[2] = [this] { ++f10_runs; };
    s.UserHotKeysOn = true;
    s.SysopHotKeysOn = true;
    // The timers have had their first look at the clock.
    s.LastMinute = 10 * 60;
    s.LastSlot = 0;
    s.TimeLeft = 60;
  }

  void Remote() {
    door.state.LocalMode = false;
    fake.fossil.ports[0].initialised = true;
  }
  void CallerTypes(const std::string& bytes) {
    for (char ch : bytes) fake.fossil.ports[0].inbound.push_back(static_cast<std::uint8_t>(ch));
  }
  const std::string& CallerSaw() const { return fake.fossil.ports[0].sent; }

  int ctrl_c_runs = 0;
  int f9_runs = 0;
  int f10_runs = 0;
};

struct InputTest : InputFixture, ::testing::Test {};

TEST_F(InputTest, CtrlCRunsTheUserHotKeyFromEitherSideAndIsNeverReturned) {
  for (bool from_caller : {false, true}) {
    SCOPED_TRACE(from_caller ? "caller" : "local keyboard");
    InputFixture f;
    if (from_caller) {
      f.Remote();
      f.CallerTypes("\x03x");
    } else {
      f.fake.keyboard->Press("\x03x");
    }
    // Held in the sysop table too, it runs from there only for the sysop.
    int sysop_runs = 0;
    f.door.state.SysopHotKeys[3] = "\x03";
    f.door.state.SysopHotProcs[3] = [&] { ++sysop_runs; };
    EXPECT_EQ(f.door.DoorGetKey(), 'x');
    EXPECT_EQ(f.ctrl_c_runs, 1);
    EXPECT_EQ(sysop_runs, from_caller ? 0 : 1);
    EXPECT_EQ(f.door.state.LastKeyLocal, !from_caller);
  }
}

TEST_F(InputTest, F9OnTheLocalKeyboardShowsPage9ThenRunsTheSysopHotKey) {
  door.state.SysopHotProcs[1] = [this] {
    EXPECT_EQ(door.state.StatusPage, 9);
    EXPECT_TRUE(door.state.StatusLineOn);
    ++f9_runs;
  };
  fake.keyboard->Press(kF9 + "a");
  EXPECT_EQ(door.DoorGetKey(), 'a');
  EXPECT_EQ(f9_runs, 1);
  EXPECT_FALSE(door.state.ExtendedKey);
}

TEST_F(InputTest, TheCallerCannotTriggerSysopHotKeys) {
  Remote();
  CallerTypes(kF9 + kF10);
  // The caller's NUL comes back as 0, the scan code as the letter it is.
  EXPECT_EQ(door.DoorGetKey(), '\0');
  EXPECT_EQ(door.DoorGetKey(), 'C');
  EXPECT_EQ(door.DoorGetKey(), '\0');
  EXPECT_EQ(door.DoorGetKey(), 'D');
  EXPECT_EQ(f9_runs + f10_runs, 0);
  EXPECT_EQ(door.state.StatusPage, 1);
}

TEST_F(InputTest, FunctionKeysSelectTheStatusPage) {
  for (int page = 1; page <= 10; ++page) {
    SCOPED_TRACE(page);
    InputFixture f;
    f.door.state.SysopHotKeysOn = false;
    f.fake.keyboard->Press(std::string{'\0', static_cast<char>(0x3A + page)} + "k");
    EXPECT_EQ(f.door.DoorGetKey(), 'k');
    EXPECT_EQ(f.door.state.StatusPage, page);
    EXPECT_EQ(f.door.state.StatusLineOn, page != 10);
  }
}

TEST_F(InputTest, HidingTheStatusLineBlanksRows24And25AndKeepsTheCursor) {
  door.state.StatusTop[1] = "top line";
  door.SelectStatusPage(1);
  ASSERT_NE(fake.ScreenRow(24).find("top line"), std::string::npos);
  fake.console->SetCursor(5, 7);

  door.SelectStatusPage(10);
  EXPECT_FALSE(door.state.StatusLineOn);
  for (int row : {24, 25}) {
    EXPECT_EQ(fake.ScreenRow(row), std::string(80, ' ')) << "row " << row;
    EXPECT_EQ(fake.console->Screen().At(row, 40).attr, 0x07) << "row " << row;
  }
  EXPECT_EQ(fake.console->CursorRow(), 5);
  EXPECT_EQ(fake.console->CursorColumn(), 7);

  door.SelectStatusPage(1);  // any page key brings it back
  EXPECT_TRUE(door.state.StatusLineOn);
  EXPECT_NE(fake.ScreenRow(24).find("top line"), std::string::npos);
}

TEST_F(InputTest, AltDSetsTheLocalDisplayInLocalModeAndTogglesItRemotely) {
  struct Case {
    bool local;
    bool before;
    bool after;
  };
  const Case cases[] = {
      {true, true, true}, {true, false, true}, {false, true, false}, {false, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.local ? "local" : "remote") + (c.before ? ", on" : ", off"));
    InputFixture f;
    if (!c.local) f.Remote();
    f.door.state.LocalDisplay = c.before;
    f.fake.keyboard->Press(kAltD + "q");
    EXPECT_EQ(f.door.DoorGetKey(), 'q');
    EXPECT_EQ(f.door.state.LocalDisplay, c.after);
    const std::string snoop = c.after ? "[Snoop ON]" : "[Snoop OFF]";
    f.door.SelectStatusPage(3);
    EXPECT_NE(f.fake.ScreenRow(25).find(snoop), std::string::npos) << f.fake.ScreenRow(25);
  }
}

TEST_F(InputTest, OtherExtendedKeysAreSwallowed) {
  fake.keyboard->Press(kCursorUp + "z");
  EXPECT_EQ(door.DoorGetKey(), 'z');
  EXPECT_FALSE(door.state.ExtendedKey);
}

TEST_F(InputTest, ALocalKeyIsTakenBeforeTheCallersKey) {
  Remote();
  CallerTypes("r");
  fake.keyboard->Press("l");
  EXPECT_EQ(door.DoorGetKey(), 'l');
  EXPECT_TRUE(door.state.LastKeyLocal);
  EXPECT_EQ(door.DoorGetKey(), 'r');
  EXPECT_FALSE(door.state.LastKeyLocal);
}

TEST_F(InputTest, AHotKeyProcedureThatEndsTheProgramEndsTheKeyWait) {
  door.state.UserHotProcs[1] = [] { EndProgram(77); };
  fake.keyboard->Press("\x03");
  EXPECT_EQ(ExitReasonOf([&] { door.DoorGetKey(); }), 77);
  EXPECT_FALSE(door.state.WaitingForKey);
}

TEST_F(InputTest, KeysTypedLaterEndTheWait) {
  fake.waiter.on_idle = [&] {
    if (fake.waiter.idle_ms >= 120000) fake.keyboard->Press("w");
  };
  EXPECT_EQ(door.DoorGetKey(), 'w');
  EXPECT_EQ(fake.waiter.idle_ms, 120000);
}

TEST_F(InputTest, EveryLocalByteIsReturnedExceptNulPrefixesAndHotKeys) {
  for (int byte = 0; byte < 256; ++byte) {
    SCOPED_TRACE(byte);
    InputFixture f;
    f.fake.keyboard->Press(std::string(1, static_cast<char>(byte)));
    // A NUL with no scan code after it is an unknown extended key.
    f.fake.waiter.on_idle = [&] { f.fake.keyboard->Press("!"); };
    const char key = f.door.DoorGetKey();
    if (byte == 0 || byte == 3) {
      EXPECT_EQ(key, '!');
    } else {
      EXPECT_EQ(static_cast<std::uint8_t>(key), byte);
    }
    EXPECT_EQ(f.ctrl_c_runs, byte == 3 ? 1 : 0);
  }
}

// Line input. The caller's side shows what was echoed: the line input writes in
// plain text here, so the bytes sent are exactly the echo.
struct LineInputTest : InputTest {
  LineInputTest() { Remote(); }
};

// One line typed by the caller, read with the given echo, upper-case flag and
// maximum length; what it reads, what the caller saw (when it says) and the
// stored input line (when it says).
struct LineCase {
  const char* name;
  std::string typed;
  const char* echo;
  int upper_case;
  int max_length;
  std::string line;
  std::optional<std::string> caller_saw;
  std::optional<std::string> input_line;

  friend void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }
};

struct LineTypedTest : InputFixture, ::testing::TestWithParam<LineCase> {
  LineTypedTest() { Remote(); }
};

TEST_P(LineTypedTest, ReadsEchoesAndStoresTheLine) {
  const LineCase& c = GetParam();
  CallerTypes(c.typed);
  EXPECT_EQ(door.DoorInput(c.echo, c.upper_case, c.max_length), c.line);
  if (c.caller_saw) {
    EXPECT_EQ(CallerSaw(), *c.caller_saw);
  }
  if (c.input_line) {
    EXPECT_EQ(door.state.InputLine, *c.input_line);
  }
}

INSTANTIATE_TEST_SUITE_P(
    LineInput, LineTypedTest,
    ::testing::Values(
        LineCase{"EditsEchoesAndEndsTheLineOnEnter", "abc\bd\r", "", 0, 40, "abd", "abc\b \bd\r\n",
                 "abd\r"},
        LineCase{"EraseKeysOnAnEmptyLineSendNothing", "\b\x10\x7F\r", "", 0, 40, "", "\r\n", {}},
        LineCase{"AllThreeEraseKeysRubOut", "abcd\b\x10\x7F\r", "", 0, 40, "a", {}, {}},
        LineCase{"EchoCharacterHidesWhatIsTyped", "pw\r", "*#", 0, 40, "pw", "**\r\n", {}},
        LineCase{"UpperCaseFlagTurnsLettersOnly", "aZ9{\r", "", 1, 40, "AZ9{", "AZ9{\r\n", {}},
        LineCase{"BeyondTheMaximumLengthTheCallerHearsABellAndTheLineStays", "abcd\r", "", 0, 3,
                 "abc", "abc\a\r\n", {}},
        LineCase{"TheLineNeverOutgrowsAText", std::string(256, 'a') + "\r", "", 0, 300,
                 std::string(254, 'a'), std::string(254, 'a') + "\a\a\r\n", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputTest, BeyondTheMaximumLengthTheLocalConsoleBeepsInLocalMode) {
  fake.keyboard->Press("abcd\r");
  EXPECT_EQ(door.DoorInput("", 0, 3), "abc");
  EXPECT_EQ(fake.view->beeps, 1);
}

TEST_F(LineInputTest, FunctionKeyDuringInputShowsItsPageAndTypingGoesOn) {
  CallerTypes("a");
  fake.waiter.on_idle = [&] {
    if (fake.keyboard->Pending() == 0 && door.state.StatusPage != 3) fake.keyboard->Press(kF3);
    else CallerTypes("b\r");
  };
  EXPECT_EQ(door.DoorInput("", 0, 40), "ab");
  EXPECT_EQ(door.state.StatusPage, 3);
  EXPECT_TRUE(door.state.StatusLineOn);
  EXPECT_EQ(CallerSaw(), "ab\r\n");
}

TEST_F(LineInputTest, StatusLineIsRedrawnWhenTheLineIsDone) {
  door.state.StatusLineOn = true;
  door.state.StatusPage = 2;
  door.state.StatusTop[2] = "page two";
  CallerTypes("x\r");
  ASSERT_EQ(fake.ScreenRow(24).find("page two"), std::string::npos);
  EXPECT_EQ(door.DoorInput("", 0, 40), "x");
  EXPECT_NE(fake.ScreenRow(24).find("page two"), std::string::npos);
}

// What a caller's terminal sends for a key or as an answer is neither taken
// into the line nor echoed, however it is cut into reads.
TEST_F(LineInputTest, EscapeSequencesAreSwallowedWhole) {
  for (const std::string sequence : {"\x1b[A", "\x1bOB", "\x1b[12;40R", "\x1b[1;5D", "\x1b[?1;2c"}) {
    SCOPED_TRACE(sequence.substr(1));
    InputFixture f;
    f.Remote();
    f.door.state.AcceptAllChars = true;
    f.CallerTypes("a" + sequence + "b\r");
    EXPECT_EQ(f.door.DoorInput("", 0, 40), "ab");
    EXPECT_EQ(f.CallerSaw(), "ab\r\n");
  }
}

// Every byte the caller can send, as the only character of a line, with and
// without AcceptAllChars.
TEST_F(LineInputTest, EveryByteIsStoredIgnoredOrActedOnByItsClass) {
  const std::string control_chars = "\x01\x02\x04\x05\x06\x09\x0E\x0F\x11\x12\x13\x14\x15\x16"
                                    "\x17\x18\x19\x1A\x1B\x1C";
  for (bool accept_all : {false, true}) {
    for (int byte = 0; byte < 256; ++byte) {
      SCOPED_TRACE(std::to_string(byte) + (accept_all ? " all accepted" : ""));
      InputFixture f;
      f.Remote();
      f.door.state.AcceptAllChars = accept_all;
      const char ch = static_cast<char>(byte);
      f.CallerTypes(std::string(1, ch) + "\r");

      std::string expected(1, ch);
      if (byte == 0 || byte == 3 || byte == 8 || byte == 16 || byte == 127) expected = "";
      const bool control = control_chars.find(ch) != std::string::npos || byte >= 128;
      if (!accept_all && control) expected = "";
      if (byte == 27) expected = "";  // an ESC begins what a terminal sends for a key
      // A control character is kept in the line but never echoed.
      const std::string echoed = byte >= 32 ? expected : "";

      const std::string line = f.door.DoorInput("", 0, 40);
      if (byte == 13) {
        EXPECT_EQ(line, "");  // the first CR ends the line, the second waits
        EXPECT_EQ(f.fake.fossil.ports[0].inbound.size(), 1u);
      } else {
        EXPECT_EQ(line, expected);
        EXPECT_EQ(f.CallerSaw(), echoed + "\r\n");
      }
    }
  }
}

}  // namespace
}  // namespace fizz::testing
