// A league packet as it comes from another board's mailer. Whatever reads
// must read the same again once written and signed by this door, and the
// checks against a league of one member must take it or say why not.
#include <cstdlib>
#include <string>
#include <variant>

#include "fuzz_support.h"
#include "league/league_table.h"
#include "league/packet.h"

namespace {

fizz::signing::Seed FixedSeed() {
  fizz::signing::Seed seed{};
  seed.fill(2);
  return seed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fizz::league;
  const std::variant<Packet, std::string> read = ParsePacket(fizz::fuzzing::AsText(data, size));
  const Packet* packet = std::get_if<Packet>(&read);
  if (packet == nullptr) {
    if (std::get<std::string>(read).empty()) std::abort();  // a refusal always says why
    return 0;
  }
  LeagueConfig config;
  config.id = "FIZZNET";
  config.board = {1, 1, 1, 0};
  config.members = {{{1, 1, 2, 0}, fizz::signing::PublicKeyOf(FixedSeed()), "Bravo"}};
  const std::optional<std::string> fault = PacketFault(*packet, config, LeagueFile{}, {2026, 12});
  if (fault && fault->empty()) std::abort();

  // Whatever is taken reaches the league's table and bulletins.
  LeagueFile file;
  file.boards[packet->standing.board] = packet->standing;
  config.members[0].address = packet->standing.board;
  const LeagueMonth month = packet->standing.month;
  const std::vector<LeagueEntry> table = RankLeague(config, file, fizz::HighScoreTable{}, month);
  if (table.size() != packet->standing.entries.size()) std::abort();
  if (LeagueBulletinText(config, table, fizz::BulletinStyle::Ansi).empty()) std::abort();

  const std::string again = SignedPacket(packet->standing, FixedSeed());
  const std::variant<Packet, std::string> reread = ParsePacket(again);
  const Packet* second = std::get_if<Packet>(&reread);
  if (second == nullptr || PacketBody(second->standing) != PacketBody(packet->standing)) std::abort();
  if (!fizz::signing::Verify(config.members[0].key, second->body, second->signature)) std::abort();
  return 0;
}
