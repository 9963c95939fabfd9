#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "league/league_config.h"
#include "league/league_file.h"
#include "league/standing.h"
#include "platform/os/signing.h"

namespace fizz::league {

// A packet: one board's standing, signed. Text lines of TAB-separated fields,
// each ended by LF:
//   FIZZWELL-LEAGUE 1
//   League   ID
//   Board    ADDRESS NAME
//   Month    YEAR MONTH
//   Sequence N
//   Score    CENTS DATE NAME     (0 to 10 of them, best first)
//   Signature HEX               (Ed25519 over every byte before this line)
constexpr std::size_t kLargestPacket = 4096;

std::string PacketBody(const Standing& standing);  // the part the signature covers
std::string SignedPacket(const Standing& standing, const signing::Seed& seed);

struct Packet {
  Standing standing;
  std::string body;
  signing::Signature signature{};
};

// A packet read whole, or why it is not one.
std::variant<Packet, std::string> ParsePacket(std::string_view bytes);

// Why a well-formed packet may not be taken by this board, or nothing: it
// must be of this league, from a member, signed by that member's key, of this
// month or the last, and newer than the last standing taken from that board.
std::optional<std::string> PacketFault(const Packet& packet, const LeagueConfig& config, const LeagueFile& file,
                                       LeagueMonth today);

}  // namespace fizz::league
