#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "league/league_config.h"
#include "league/league_table.h"
#include "platform/os/clock.h"

namespace fizz {
class GameOutput;
}

namespace fizz::league {

// The steps of the league that touch files, each under the league file's
// lock. None of them ends a visit: what cannot be done is given back as
// notes for the log, and the next save or visit tries again.

// LEAGUE.CFG in the game directory: absent (the league is off), read, or
// present with a problem.
struct LeagueSetUp {
  bool present = false;
  std::optional<LeagueConfig> config;
  std::string problem;
};
LeagueSetUp ReadLeagueSetUp(std::string_view path = kLeagueConfigFile);

// After a save that changed the local table: this board's standing, signed,
// copied into each member's spool folder and attached in the mailer's
// outbound. A member whose busy flag is up gets it at the next save.
std::vector<std::string> SendStanding(GameOutput& out, const LeagueConfig& config, const ClockReading& now);

// The packets waiting in the inbound, each taken into the league file or set
// aside in the bad folder with its reason; then the league bulletins.
struct Received {
  int taken = 0;
  int setAside = 0;
  std::vector<std::string> notes;
};
Received ReceivePackets(GameOutput& out, const LeagueConfig& config, const ClockReading& now);

// The league's table as the files have it now.
std::vector<LeagueEntry> CurrentLeagueTable(GameOutput& out, const LeagueConfig& config, const ClockReading& now);

// The league packets waiting in the inbound, for the set-up check.
std::vector<std::string> WaitingPackets(const LeagueConfig& config);

// The lines of `fizzwell --check` about the league.
std::vector<std::string> CheckLeague(const LeagueConfig& config);

}  // namespace fizz::league
