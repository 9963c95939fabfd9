#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace fizz {

// An RFC 3339 timestamp ("2026-12-26T02:40:00Z", "2026-12-26t03:40:00.25+01:00")
// as milliseconds since 1970-01-01 00:00 UTC; nothing when it is not one.
// The date and time must exist (a leap second, :60, counts as the next
// second); fractional seconds past the milliseconds are dropped.
std::optional<std::int64_t> Rfc3339UtcMs(std::string_view text);

}  // namespace fizz
