/*
 * Builds the set of fake services and ties them to one clock, keyboard and line.
 */
#include "support/fake_platform.h"

namespace fizz::testing {

namespace {

ClockReading StartOfTests() {
  ClockReading reading;
  reading.year = 1992;
  reading.month = 2;
  reading.day = 26;
  reading.hour = 10;
  return reading;
}

}  // namespace

// Members initialise in declaration order: the raw keyboard and view pointers must be set before
// console takes ownership of them.
FakePlatform::FakePlatform()
    : clock(StartOfTests()),
      keyboard(new FakeKeyboard),
      view(new RecordingView),
      console(std::make_unique<LocalConsole>(std::unique_ptr<ConsoleView>(view),
                                             std::unique_ptr<Keyboard>(keyboard))),
      waiter(clock, *keyboard, fossil),
      platform{clock, random, environment, fossil, *console, waiter, signals, hardware} {}

}  // namespace fizz::testing
