// The Fizzwell Stand: the real platform, one door, one visit, or a check of
// the set-up. The program stands in layers, each using only those below it:
// platform, door kit, common (what the game-side subsystems share), then drop
// files, exits and scores side by side, then the game, then this file.
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "door/door.h"
#include "door/run_visit.h"
#include "dropfile/detect_drop_file.h"
#include "game/check.h"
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
#include "platform/raw_console.h"
#include "platform/signals.h"
#include "platform/waiting.h"
#include "platform/watch_client.h"

namespace {

int Visit(const fizz::CommandLine& command) {
  // First made, last gone: the handlers stay until the driver has drained, so
  // a SIGTERM then cannot kill the door, and the drain sees a SIGHUP.
  fizz::ProcessSignals signals;
  fizz::SystemClock clock;
  fizz::SeededRandom random;
  fizz::ProcessEnvironment process_environment;
  fizz::OverriddenEnvironment environment(process_environment, command.settings);
  std::unique_ptr<fizz::FossilDriver> fossil = fizz::MakeVirtualFossil(environment);
  std::unique_ptr<fizz::LocalConsole> console = fizz::MakeLocalConsole();
  fizz::PollWaiter waiter(*console, *fossil, signals);
  fizz::ModernPc hardware;
  fizz::Platform platform{clock, random, environment, *fossil, *console, waiter, signals, hardware};

  fizz::Door door(platform);
  fizz::Game game(door, command.arguments);
  return fizz::RunVisit(door, fizz::SourceFileNumber, [&] { game.Run(); });
}

// The check's door shows nothing, waits for nothing and opens no line; its
// report goes to standard output.
int Check(const fizz::CommandLine& command) {
  fizz::ProcessSignals signals;
  fizz::SystemClock system_clock;
  fizz::ManualClock clock(system_clock.Now());
  fizz::SeededRandom random;
  fizz::ProcessEnvironment process_environment;
  fizz::OverriddenEnvironment environment(process_environment, command.settings);
  std::unique_ptr<fizz::FossilDriver> fossil = fizz::MakeVirtualFossil(environment);
  fizz::LocalConsole console(std::make_unique<fizz::NoView>(), std::make_unique<fizz::NoKeyboard>());
  fizz::PollWaiter waiter(console, *fossil, signals);
  fizz::ModernPc hardware;
  fizz::Platform platform{clock, random, environment, *fossil, console, waiter, signals, hardware};

  fizz::Door door(platform);
  const fizz::CheckReport report = fizz::CheckSetUp(door, command.arguments);
  fizz::WriteAllBytes(1, report.text);
  return report.exit_code;
}

// The sysop's watch of a running visit: the node is the configuration's,
// unless --node names it.
int Watch(const fizz::CommandLine& command, const char* program) {
  std::optional<std::string> node = command.node;
  if (!node) node = fizz::ConfigNode(*command.watch);
  if (!node) {
    std::cerr << program << ": cannot read the configuration file " << *command.watch << "\n";
    return 1;
  }
  return fizz::WatchNode(*command.watch, *node);
}

}  // namespace

int main(int argc, char** argv) {
  fizz::CommandLine command = fizz::ParseCommandLine(std::vector<std::string>(argv, argv + argc));
  if (command.help) {
    std::cout << fizz::CommandLineHelp(argv[0]);
    return 0;
  }
  if (command.who && !command.error) return fizz::ListVisits(*command.who);
  if (command.watch && !command.error) return Watch(command, argv[0]);
  if ((command.who || command.watch) && command.error) {
    std::cerr << argv[0] << ": " << *command.error << "\n" << fizz::CommandLineHelp(argv[0]);
    return 2;
  }
  if (command.error) {
    // A visit with a command line it cannot trust ends as one without a
    // configuration file: exit 10, with its record.
    std::cerr << argv[0] << ": " << *command.error << "\n" << fizz::CommandLineHelp(argv[0]);
    command.arguments.resize(1);
  }
  if (command.check) return Check(command);
  return Visit(command);
}
