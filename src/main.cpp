// The Fizzwell Stand: the real platform, one door, one visit.
#include <memory>
#include <string>
#include <vector>

#include "door/door.h"
#include "exit/run_visit.h"
#include "game/game.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "platform/fossil.h"
#include "platform/pc_hardware.h"
#include "platform/platform.h"
#include "platform/random.h"
#include "platform/signals.h"
#include "platform/waiting.h"

int main(int argc, char** argv) {
  // First made, last gone: the handlers stay until the driver has drained, so
  // a SIGTERM then cannot kill the door, and the drain sees a SIGHUP.
  fizz::ProcessSignals signals;
  fizz::SystemClock clock;
  fizz::SeededRandom random;
  fizz::ProcessEnvironment environment;
  std::unique_ptr<fizz::FossilDriver> fossil = fizz::MakeVirtualFossil(environment);
  std::unique_ptr<fizz::LocalConsole> console = fizz::MakeLocalConsole();
  fizz::PollWaiter waiter(*console, *fossil, signals);
  fizz::ModernPc hardware;
  fizz::Platform platform{clock, random, environment, *fossil, *console, waiter, signals, hardware};

  fizz::Door door(platform);
  fizz::Game game(door, std::vector<std::string>(argv, argv + argc));
  return fizz::RunVisit(door, [&] { game.Run(); });
}
