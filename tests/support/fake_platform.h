#pragma once

#include <memory>
#include <string>

#include "platform/platform.h"
#include "support/fakes.h"

namespace fizz::testing {

// Every platform service faked, wired together: keys typed on the fake
// keyboard and the fake line wake the fake waiter; time moves only through the
// manual clock. Starts on 1992-02-26 at 10:00:00.
struct FakePlatform {
  FakePlatform();

  ManualClock clock;
  ScriptedRandom random;
  FakeEnvironment environment;
  FakeFossil fossil;
  FakeKeyboard* keyboard;  // owned by console
  RecordingView* view;     // owned by console
  std::unique_ptr<LocalConsole> console;
  FakeWaiter waiter;
  FakeSignals signals;
  FakePc hardware;
  Platform platform;

  std::string ScreenRow(int row) const { return console->Screen().RowText(row); }
};

}  // namespace fizz::testing
