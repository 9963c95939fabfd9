#pragma once

#include <string>
#include <vector>

#include "league/league_config.h"
#include "league/packet.h"
#include "platform/os/clock.h"
#include "platform/os/signing.h"
#include "scores/scores_fixture.h"

namespace fizz::testing {

// A seed of one repeated byte: a board's key that every run makes again.
inline signing::Seed SeedOf(std::uint8_t byte) {
  signing::Seed seed{};
  seed.fill(byte);
  return seed;
}

// Board 1:1/1 "Alpha BBS" in league FIZZNET, with members 1:1/2 "Bravo" and
// 1:1/3 "Charlie", the mailer's outbound and inbound in the scratch game
// directory and an empty local table. Now is 2026-12-26 12:00.
struct LeagueFixture : ScoresFixture {
  LeagueFixture() {
    dir.Write("!FIZZ10.DAT", "");
    dir.Write("alpha.key", league::KeyFileText(SeedOf(1)));
    std::filesystem::create_directories(dir.path() / "outb");
    std::filesystem::create_directories(dir.path() / "in");
    config.id = "FIZZNET";
    config.name = "Fizz League";
    config.board = {1, 1, 1, 0};
    config.boardName = "Alpha BBS";
    config.outbound = "outb";
    config.inbound = "in";
    config.keyFile = "alpha.key";
    config.members = {{{1, 1, 2, 0}, signing::PublicKeyOf(SeedOf(2)), "Bravo"},
                      {{1, 1, 3, 0}, signing::PublicKeyOf(SeedOf(3)), "Charlie"}};
  }

  // Bravo's standing of this month with one season.
  static league::Standing Bravo(std::int64_t sequence = 600) {
    return {"FIZZNET", {1, 1, 2, 0}, "Bravo BBS", {2026, 12}, sequence, {{"Bob Smith", 4321, "12-20-26"}}};
  }

  league::LeagueConfig config;
  ClockReading now{2026, 12, 26, 12, 0, 0, 0};
};

}  // namespace fizz::testing
