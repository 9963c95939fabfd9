#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "league/standing.h"

namespace fizz::league {

// "!FIZZ10.LEA", beside the table: the last sequence this board sent and
// every other board's latest standing taken.
constexpr std::string_view kLeagueFile = "!FIZZ10.LEA";
constexpr std::string_view kLeagueLock = "!FIZZ10.LLK";

struct LeagueFile {
  std::int64_t sent = 0;
  std::map<FtnAddress, Standing> boards;
};

std::string LeagueFileText(const LeagueFile& file);
// An empty text is a new league file; nothing for one that is not whole.
std::optional<LeagueFile> ParseLeagueFile(std::string_view text);

}  // namespace fizz::league
