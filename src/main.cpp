// The Fizzwell Stand: the real platform, one door, one visit, or a check of
// the set-up. The program stands in layers, each using only those below it:
// platform, door kit, common (what the game-side subsystems share), then drop
// files, exits and scores side by side, then the league, then the game, then
// this file.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/game_output.h"
#include "door/door.h"
#include "door/run_visit.h"
#include "dropfile/detect_drop_file.h"
#include "game/check.h"
#include "game/game.h"
#include "game/source_files.h"
#include "league/league_commands.h"
#include "platform/command_line.h"
#include "platform/console/console.h"
#include "platform/console/console_factory.h"
#include "platform/console/raw_console.h"
#include "platform/console/watch_client.h"
#include "platform/fossil/fossil.h"
#include "platform/input_waiter.h"
#include "platform/os/clock.h"
#include "platform/os/environment.h"
#include "platform/os/random.h"
#include "platform/os/signals.h"
#include "platform/pc_hardware.h"
#include "platform/platform.h"

namespace {

// What the real platform makes differently for a visit and for a check.
struct PlatformChoice {
  std::unique_ptr<fizz::Clock> (*clock)();
  std::unique_ptr<fizz::LocalConsole> (*console)();
};

// The real platform's services, made in member order and gone in reverse.
class RealPlatform {
 public:
  RealPlatform(const fizz::CommandLine& command, PlatformChoice choice)
      : clock_(choice.clock()),
        environment_(process_environment_, command.settings),
        fossil_(fizz::MakeVirtualFossil(environment_)),
        console_(choice.console()),
        waiter_(*console_, *fossil_, signals_),
        platform_{*clock_, random_, environment_, *fossil_, *console_, waiter_, signals_, hardware_} {}

  fizz::Platform& Services() { return platform_; }

 private:
  // First made, last gone: the handlers stay until the driver has drained, so
  // a SIGTERM then cannot kill the door, and the drain sees a SIGHUP; after
  // that the end signals wait, blocked, until the process has exited.
  fizz::ProcessSignals signals_{fizz::ProcessSignals::AtEnd::BlockUntilExit};
  std::unique_ptr<fizz::Clock> clock_;
  fizz::SeededRandom random_;
  fizz::ProcessEnvironment process_environment_;
  fizz::OverriddenEnvironment environment_;
  std::unique_ptr<fizz::FossilDriver> fossil_;
  std::unique_ptr<fizz::LocalConsole> console_;
  fizz::PollWaiter waiter_;
  fizz::ModernPc hardware_;
  fizz::Platform platform_;
};

int Visit(const fizz::CommandLine& command) {
  RealPlatform real(command, {[]() -> std::unique_ptr<fizz::Clock> { return std::make_unique<fizz::SystemClock>(); },
                              &fizz::MakeLocalConsole});
  fizz::Door door(real.Services());
  fizz::Game game(door, command.arguments, {command.node, command.dropFile});
  return fizz::RunVisit(door, fizz::SourceFileNumber, [&] { game.Run(); });
}

// The check's door shows nothing, waits for nothing and opens no line; its
// report goes to standard output.
int Check(const fizz::CommandLine& command) {
  RealPlatform real(command, {[]() -> std::unique_ptr<fizz::Clock> {
                                fizz::SystemClock system;
                                auto clock = std::make_unique<fizz::ManualClock>(system.Now());
                                clock->SetUtcMs(system.UtcMs());
                                return clock;
                              },
                              [] {
                                return std::make_unique<fizz::LocalConsole>(std::make_unique<fizz::NoView>(),
                                                                            std::make_unique<fizz::NoKeyboard>());
                              }});
  fizz::Door door(real.Services());
  if (command.league) {
    fizz::GameOutput out(door);
    const fizz::league::CommandReport report =
        fizz::league::MergeLeague(out, *command.league, door.platform.clock.Now());
    fizz::WriteAllBytes(1, report.text);
    return report.exit_code;
  }
  const fizz::CheckReport report = fizz::CheckSetUp(door, command);
  fizz::WriteAllBytes(1, report.text);
  for (const std::string& problem : report.problems) std::fprintf(stderr, "fizzwell --check: %s\n", problem.c_str());
  return report.exit_code;
}

// The sysop's watch of a running visit: the node is the configuration's,
// unless --node names it.
int Watch(const fizz::CommandLine& command, const char* program) {
  std::optional<std::string> node = command.node;
  if (!node) node = fizz::ConfigNode(*command.watch);
  if (!node) {
    std::fprintf(stderr, "%s: cannot read the configuration file %s\n", program, command.watch->c_str());
    return 1;
  }
  return fizz::WatchNode(*command.watch, *node);
}

// The line that says what is wrong with the command line, and the usage. The
// C streams, not iostreams: a start then sets up no iostream or locale.
void UsageError(const char* program, const std::string& error) {
  std::fprintf(stderr, "%s: %s\n%s", program, error.c_str(), fizz::CommandLineHelp(program).c_str());
}

}  // namespace

int main(int argc, char** argv) {
  fizz::CommandLine command = fizz::ParseCommandLine(std::vector<std::string>(argv, argv + argc));
  if (command.help) {
    std::fputs(fizz::CommandLineHelp(argv[0]).c_str(), stdout);
    return 0;
  }
  if (command.who || command.watch) {
    if (command.error) {
      UsageError(argv[0], *command.error);
      return 2;
    }
    return command.who ? fizz::ListVisits(*command.who) : Watch(command, argv[0]);
  }
  // The check says what is wrong with the command line itself.
  if (command.check) return Check(command);
  if (command.error) {
    // A visit with a command line it cannot trust ends as one without a
    // configuration file: exit 10, with its record.
    UsageError(argv[0], *command.error);
    command.arguments.resize(1);
  }
  if (command.leagueKey) {
    const fizz::league::CommandReport report = fizz::league::MakeLeagueKey(*command.leagueKey);
    fizz::WriteAllBytes(1, report.text);
    return report.exit_code;
  }
  if (command.league) return Check(command);
  return Visit(command);
}
