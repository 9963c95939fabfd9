// The Fizzwell Stand: the real platform, one door, one visit. The program
// stands in layers, each using only those below it: platform, door kit,
// common (what the game-side subsystems share), then drop files, exits and
// scores side by side, then the game, then this file.
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "door/door.h"
#include "door/run_visit.h"
#include "game/game.h"
#include "game/source_files.h"
#include "platform/clock.h"
#include "platform/command_line.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "platform/fossil.h"
#include "platform/pc_hardware.h"
#include "platform/platform.h"
#include "platform/random.h"
#include "platform/signals.h"
#include "platform/waiting.h"

int main(int argc, char** argv) {
  fizz::CommandLine command_line = fizz::ParseCommandLine(std::vector<std::string>(argv, argv + argc));
  if (command_line.help) {
    std::cout << fizz::CommandLineHelp(argv[0]);
    return 0;
  }
  if (command_line.error) {
    // A visit with a command line it cannot trust ends as one without a
    // configuration file: exit 10, with its record.
    std::cerr << argv[0] << ": " << *command_line.error << "\n" << fizz::CommandLineHelp(argv[0]);
    command_line.arguments.resize(1);
  }

  // First made, last gone: the handlers stay until the driver has drained, so
  // a SIGTERM then cannot kill the door, and the drain sees a SIGHUP.
  fizz::ProcessSignals signals;
  fizz::SystemClock clock;
  fizz::SeededRandom random;
  fizz::ProcessEnvironment process_environment;
  fizz::OverriddenEnvironment environment(process_environment, command_line.settings);
  std::unique_ptr<fizz::FossilDriver> fossil = fizz::MakeVirtualFossil(environment);
  std::unique_ptr<fizz::LocalConsole> console = fizz::MakeLocalConsole();
  fizz::PollWaiter waiter(*console, *fossil, signals);
  fizz::ModernPc hardware;
  fizz::Platform platform{clock, random, environment, *fossil, *console, waiter, signals, hardware};

  fizz::Door door(platform);
  fizz::Game game(door, command_line.arguments);
  return fizz::RunVisit(door, fizz::SourceFileNumber, [&] { game.Run(); });
}
