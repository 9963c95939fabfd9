#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "league/ftn_address.h"
#include "platform/os/signing.h"

namespace fizz::league {

// The file whose presence in the game directory turns the league on.
constexpr std::string_view kLeagueConfigFile = "LEAGUE.CFG";

// Lengths the league cuts its texts to.
constexpr std::size_t kLeagueIdLength = 8;
constexpr std::size_t kLeagueNameLength = 40;
constexpr std::size_t kBoardNameLength = 30;

struct Member {
  FtnAddress address;
  signing::PublicKey key{};
  std::string name;
};

// LEAGUE.CFG: the league, this board, its mailer's directories and key, the
// other boards and the league's bulletins.
struct LeagueConfig {
  std::string id;    // letters and digits, upper case
  std::string name;
  FtnAddress board;
  std::string boardName;
  std::string outbound;
  std::string inbound;
  std::string keyFile;
  std::vector<Member> members;  // this board left out
  // With a hub the standing goes to the hub alone, which hands it on to the
  // members (a file echo); without one, to every member.
  std::optional<FtnAddress> hub;
  std::string textBulletin;     // empty: none
  std::string ansiBulletin;
};

// The first thing wrong, in words with its line number.
struct ConfigError {
  std::string text;
};

// Lines of "Keyword value...", '#' starting a comment line, keywords in any
// letter case, CR LF or LF line ends.
std::variant<LeagueConfig, ConfigError> ParseLeagueConfig(std::string_view text);

// 1 to 8 letters and digits.
bool IsLeagueId(std::string_view text);

const Member* MemberAt(const LeagueConfig& config, const FtnAddress& address);
// The boards this board's standing is attached to.
std::vector<FtnAddress> SendsTo(const LeagueConfig& config);

// The secret key file: the seed as 64 hex digits on one line.
std::string KeyFileText(const signing::Seed& seed);
std::optional<signing::Seed> ParseKeyFile(std::string_view text);

// The line a board gives the other sysops for their LEAGUE.CFG.
std::string MemberLine(std::string_view address, const signing::PublicKey& key, std::string_view name);

}  // namespace fizz::league
