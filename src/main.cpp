// The Fizzwell Stand: the real platform, one door, one visit. The program
// stands in layers, each using only those below it: platform, door kit,
// common (what the game-side subsystems share), then drop files, exits and
// scores side by side, then the game, then this file.
#include <memory>
#include <string>
#include <vector>

#include "door/door.h"
#include "door/run_visit.h"
#include "game/game.h"
#include "game/source_files.h"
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
  return fizz::RunVisit(door, fizz::SourceFileNumber, [&] { game.Run(); });
}
