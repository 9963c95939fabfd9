#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace fizz::league {

// A board's address in an FTN network: zone:net/node, .point when it is a
// point (0 for a node).
struct FtnAddress {
  int zone = 0;
  int net = 0;
  int node = 0;
  int point = 0;
  friend bool operator==(const FtnAddress&, const FtnAddress&) = default;
  friend auto operator<=>(const FtnAddress&, const FtnAddress&) = default;
};

// "2:5020/999" or "2:5020/999.1"; zone 1..32767, net and node 0..32767,
// point 0..32767; a domain ("@fidonet") is not part of it.
std::optional<FtnAddress> ParseFtnAddress(std::string_view text);
std::string AddressText(const FtnAddress& address);  // ".0" is left out

}  // namespace fizz::league
