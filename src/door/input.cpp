#include <algorithm>

#include "door/door.h"
#include "door/escape_sequences.h"
#include "platform/console/console.h"
#include "platform/console/screen_memory.h"
#include "platform/input_waiter.h"
#include "platform/os/ascii.h"
#include "platform/os/clock.h"

namespace fizz {

namespace {

constexpr char kNul = 0;
constexpr char kBel = 7;
constexpr char kLf = 10;
constexpr char kCr = 13;
constexpr std::uint8_t kFirstPrintable = 32;

constexpr std::size_t kTypeAheadKeys = 256;

// Scan codes of the sysop's function keys.
constexpr std::uint8_t kScanF1 = 0x3B;
constexpr std::uint8_t kScanF10 = 0x44;
constexpr std::uint8_t kScanAltD = 0x20;

constexpr int kHiddenStatusPage = 10;
constexpr int kStatusTopRow = 24;
constexpr Cell kBlankGrey{' ', 0x07};

// Inactivity is counted only while this is alive, even when a check inside
// the wait ends the program.
class WaitingForKey {
 public:
  explicit WaitingForKey(DoorState& state) : state_(state) { state_.WaitingForKey = true; }
  ~WaitingForKey() { state_.WaitingForKey = false; }
  WaitingForKey(const WaitingForKey&) = delete;
  WaitingForKey& operator=(const WaitingForKey&) = delete;

 private:
  DoorState& state_;
};

bool KeyWaiting(Door& door) {
  // The port is polled even in local mode; its answer then does not count.
  const bool remote = door.ComCharReady(door.state.ComPort) && !door.state.LocalMode;
  return remote || door.platform.console.KeyPressed();
}

// Keeps the timers running until either side has a key. Each turn that finds
// none sleeps until input, a signal, or the next minute: the time limit, the
// inactivity count and its warning move only at a change of the minute, and
// nothing the status line shows changes between two (its clock shows hours
// and minutes), so an idle node wakes once a minute.
void WaitForKey(Door& door) {
  for (;;) {
    {
      WaitingForKey waiting(door.state);
      door.CheckTimers();
    }
    if (KeyWaiting(door)) return;
    door.platform.console.PresentNow();
    door.platform.waiter.WaitForInput(MsToNextMinute(door.platform.clock.Now()));
  }
}

// The scan code after a NUL from the local keyboard; a NUL with nothing after
// it is taken as an extended key no table knows.
char ReadScanCode(LocalConsole& console) {
  return console.KeyPressed() ? static_cast<char>(console.ReadKey()) : kNul;
}

// The sysop's status-line keys; every other extended key does nothing here.
void SysopFunctionKey(Door& door, std::uint8_t scan) {
  if (scan >= kScanF1 && scan <= kScanF10) {
    door.SelectStatusPage(scan - kScanF1 + 1);
  } else if (scan == kScanAltD) {
    door.state.LocalDisplay = door.state.LocalMode || !door.state.LocalDisplay;
    door.DoorStatusLine();
  }
}

// Runs the first procedure of the table whose key string matches.
bool RunHotKey(const std::array<std::string, kHotKeys + 1>& keys,
               const std::array<HotKeyProc, kHotKeys + 1>& procs, const std::string& key_string) {
  for (int i = 1; i <= kHotKeys; ++i) {
    if (keys[i] == key_string) {
      if (procs[i]) procs[i]();
      return true;
    }
  }
  return false;
}

enum class KeyClass { Ignored, Ordinary, AllCharsOnly, Erase, Enter };

// How line input treats a key; control characters and the upper half count
// only when all characters are accepted.
KeyClass ClassifyInputKey(std::uint8_t key) {
  if (key == 0) return KeyClass::Ignored;
  if (key == 8 || key == 16 || key == 127) return KeyClass::Erase;
  if (key == 13) return KeyClass::Enter;
  if ((key >= 1 && key <= 6) || key == 9 || key == 14 || key == 15 || (key >= 17 && key <= 28) ||
      key >= 128) {
    return KeyClass::AllCharsOnly;
  }
  return KeyClass::Ordinary;
}

}  // namespace

char Door::DoorGetKey() {
  state.ExtendedKey = false;
  for (;;) {
    CheckTimers();
    state.InactivityLeft = state.InactivityLimit;
    if (!TypedAhead.empty()) {
      const TypedKey typed = TypedAhead.front();
      TypedAhead.pop_front();
      state.LastKeyLocal = typed.local;
      return typed.key;
    }
    WaitForKey(*this);
    if (const std::optional<char> key = ReadWaitingKey()) return *key;
  }
}

std::optional<char> Door::ReadWaitingKey() {
  std::string key_string;
  state.LastKeyLocal = platform.console.KeyPressed();
  char key = kNul;
  if (state.LastKeyLocal) {
    key = static_cast<char>(platform.console.ReadKey());
    if (key == kNul) {
      // An extended key is never returned: it acts here and in the tables.
      const char scan = ReadScanCode(platform.console);
      key_string = {kNul, scan};
      SysopFunctionKey(*this, static_cast<std::uint8_t>(scan));
    } else if (state.UserHotKeysOn && IsUserHotKey(key)) {
      key_string = std::string(1, key);
    } else {
      return key;
    }
  } else {
    key = DoorReadKey();
    const bool rest_of_enter = AfterCallerCr && (key == kLf || key == kNul);
    AfterCallerCr = key == kCr;
    if (rest_of_enter) return std::nullopt;
    if (!(state.UserHotKeysOn && IsUserHotKey(key))) return key;
    key_string = std::string(1, key);
    state.ExtendedKey = true;
  }
  if (state.LastKeyLocal && state.SysopHotKeysOn &&
      RunHotKey(state.SysopHotKeys, state.SysopHotProcs, key_string)) {
    key = kNul;
    state.ExtendedKey = false;
  }
  if (state.UserHotKeysOn && RunHotKey(state.UserHotKeys, state.UserHotProcs, key_string)) {
    key = kNul;
    state.ExtendedKey = false;
  }
  if (key == kNul) return std::nullopt;
  return key;
}

void Door::DoorDelay(int delay_ms) {
  // The exit steps' own pauses: nothing is left to watch for.
  if (Ending) {
    Pause(delay_ms);
    return;
  }
  const std::int64_t until_ms = platform.clock.MonotonicMs() + delay_ms;
  for (;;) {
    CheckTimers();
    while (platform.clock.MonotonicMs() < until_ms && KeyWaiting(*this)) {
      const std::optional<char> key = ReadWaitingKey();
      // Past what a keyboard buffer holds, typed keys are dropped (a paste
      // must not grow the door's memory); hot keys still act.
      if (key && TypedAhead.size() < kTypeAheadKeys) TypedAhead.push_back({*key, state.LastKeyLocal});
    }
    const std::int64_t left_ms = until_ms - platform.clock.MonotonicMs();
    if (left_ms <= 0) return;
    platform.console.PresentNow();
    platform.waiter.Pause(
        static_cast<int>(std::min<std::int64_t>(left_ms, MsToNextMinute(platform.clock.Now()))));
  }
}

std::string Door::DoorInput(std::string_view echo, int upper_case, int max_length) {
  // The line and its CR must fit in a text, so no more than 254 are taken.
  const auto limit =
      static_cast<std::size_t>(std::clamp(max_length, 0, static_cast<int>(kMaxText) - 1));
  const auto echo_char = [&](char typed) { return echo.empty() ? typed : echo.front(); };
  state.InputLine.clear();
  EscapeSequences sequences;
  char key = kNul;
  do {
    do {
      key = DoorGetKey();
    } while (state.ExtendedKey);
    if (sequences.Swallows(key)) continue;
    switch (ClassifyInputKey(static_cast<std::uint8_t>(key))) {
      case KeyClass::Ignored:
        continue;
      case KeyClass::AllCharsOnly:
        if (!state.AcceptAllChars) continue;
        break;
      case KeyClass::Erase:
        if (!state.InputLine.empty()) {
          state.InputLine.pop_back();
          DoorBackspace(' ');
        }
        continue;
      case KeyClass::Enter:
        state.InputLine.push_back(kCr);
        continue;
      case KeyClass::Ordinary:
        break;
    }
    if (upper_case == 1) key = AsciiUpper(key);
    if (state.InputLine.size() >= limit) {
      DoorWrite(state.CurBackground, state.CurForeground, state.CurBlink, std::string(1, kBel));
    } else {
      state.InputLine.push_back(key);
      // A control character taken into the line is not sent back: on the
      // caller's screen it would move the cursor or clear.
      if (static_cast<std::uint8_t>(key) >= kFirstPrintable) {
        DoorWrite(state.CurBackground, state.CurForeground, state.CurBlink, std::string(1, echo_char(key)));
      }
    }
  } while (key != kCr);
  std::string line = state.InputLine.substr(0, state.InputLine.find(kCr));
  DoorNewLine();
  if (state.StatusLineOn) DoorStatusLine();
  return line;
}

bool Door::IsUserHotKey(char ch) const {
  const std::string key_string(1, ch);
  for (int i = 1; i <= kHotKeys; ++i) {
    if (state.UserHotKeys[i] == key_string) return true;
  }
  return false;
}

char Door::DoorReadKey() {
  CheckTimers();
  return static_cast<char>(ComReadChar(state.ComPort));
}

void Door::SelectStatusPage(int page) {
  state.StatusLineOn = true;
  state.StatusPage = static_cast<std::uint8_t>(page);
  if (page == kHiddenStatusPage) {
    state.StatusLineOn = false;
    // Blanked as the BIOS would, grey on black, leaving the cursor and the
    // colours of the flowing text alone.
    ScreenMemory& screen = platform.console.Screen();
    for (int row = kStatusTopRow; row <= kScreenRows; ++row) {
      for (int column = 1; column <= kScreenColumns; ++column) screen.Put(row, column, kBlankGrey);
    }
    platform.console.Present();
  }
  if (state.StatusLineOn) DoorStatusLine();
}

}  // namespace fizz
