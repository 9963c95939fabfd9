/*
 * Ties a visit to the league between boards. OpenLeague keeps the configuration once it has been
 * read, and sending, receiving and showing do nothing without it. Notes from sending and receiving
 * go to the door's log.
 */
#include "door/door.h"
#include "door/error_log.h"
#include "game/game.h"
#include "league/league.h"

namespace fizz {

void Game::OpenLeague(bool tableChanged) {
  const league::LeagueSetUp setup = league::ReadLeagueSetUp();
  if (!setup.present) return;
  // A set-up that is present but gives no configuration is logged, and the visit goes on without a
  // league.
  if (!setup.config) {
    LogNotice(door, "League off", setup.problem);
    return;
  }
  league = setup.config;
  if (tableChanged) SendLeagueStanding();
  ReceiveLeague();
}

void Game::SendLeagueStanding() {
  if (league) LogLeagueNotes(league::SendStanding(out, *league, door.platform.clock.Now()));
}

void Game::ReceiveLeague() {
  if (league) LogLeagueNotes(league::ReceivePackets(out, *league, door.platform.clock.Now()).notes);
}

void Game::ShowLeague() {
  if (!league) return;
  league::ShowLeagueTable(door, out, *league, league::CurrentLeagueTable(out, *league, door.platform.clock.Now()));
}

void Game::LogLeagueNotes(const std::vector<std::string>& notes) {
  for (const std::string& note : notes) LogNotice(door, "League", note);
}

}  // namespace fizz
