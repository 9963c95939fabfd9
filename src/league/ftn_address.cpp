/*
 * Converts board addresses between text such as 1:234/5.6 and four numbers. Parsing takes one
 * number at a time off the front of the text, and a part that fails makes the whole address fail.
 */
#include "league/ftn_address.h"

#include <charconv>

namespace fizz::league {

namespace {

constexpr int kLargest = 32767;

// A number of the address ending at the given separator (or the text's end
// when none); the text moves past it.
std::optional<int> Part(std::string_view& text, std::string_view separator, int lowest) {
  const std::size_t end = separator.empty() ? text.size() : text.find(separator);
  if (end == std::string_view::npos || end == 0) return std::nullopt;
  int number = 0;
  const auto [stop, error] = std::from_chars(text.data(), text.data() + end, number);
  // The digits must run right up to the separator, so 12a is refused; a number too big for int
  // comes back as an error.
  if (error != std::errc() || stop != text.data() + end || number < lowest || number > kLargest) return std::nullopt;
  text.remove_prefix(separator.empty() ? end : end + 1);
  return number;
}

}  // namespace

std::optional<FtnAddress> ParseFtnAddress(std::string_view text) {
  FtnAddress address;
  const std::optional<int> zone = Part(text, ":", 1);
  const std::optional<int> net = zone ? Part(text, "/", 0) : std::nullopt;
  if (!net) return std::nullopt;
  // Zone and net are gone from the text by now, so a dot means a point follows; 5. fails because
  // its point is empty.
  const bool is_point = text.find('.') != std::string_view::npos;
  const std::optional<int> node = Part(text, is_point ? "." : "", 0);
  const std::optional<int> point = is_point && node ? Part(text, "", 0) : std::optional<int>(0);
  if (!node || !point || !text.empty()) return std::nullopt;
  address = {*zone, *net, *node, *point};
  return address;
}

std::string AddressText(const FtnAddress& address) {
  std::string text = std::to_string(address.zone) + ":" + std::to_string(address.net) + "/" +
                     std::to_string(address.node);
  // Point 0 is left out, so 1:2/3.0 and 1:2/3 give the same text, and with it the same
  // AddressHash.
  if (address.point != 0) text += "." + std::to_string(address.point);
  return text;
}

}  // namespace fizz::league
