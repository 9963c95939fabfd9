#pragma once

#include <string>
#include <string_view>

#include "platform/os/clock.h"

namespace fizz {
class GameOutput;
}

namespace fizz::league {

// What a command prints and the code it ends with.
struct CommandReport {
  std::string text;
  int exit_code = 0;
};

// A new key pair: the secret seed in the file (mode 600, never over a file
// that is there) and the Member line for the other sysops, with this board's
// address and name from LEAGUE.CFG in the current directory when there is one.
CommandReport MakeLeagueKey(std::string_view key_file);

// Receives the packets waiting in the inbound that CONFIG (a LEAGUE.CFG)
// names, in its game directory, as a mailer's exec hook or cron runs it.
CommandReport MergeLeague(GameOutput& out, std::string_view config_path, const ClockReading& now);

}  // namespace fizz::league
