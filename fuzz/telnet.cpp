// What a telnet client sends, cut into reads at points the input chooses (as
// a socket hands bytes over in any pieces): the caller's bytes, the answers
// and what the client reported must come out the same as from one read.
#include <algorithm>
#include <cstdlib>
#include <random>
#include <span>
#include <string>

#include "fuzz_support.h"
#include "platform/line/telnet_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fizz;
  if (size < 1) return 0;
  const std::span<const std::uint8_t> wire(data + 1, size - 1);

  TelnetCodec whole;
  const TelnetCodec::Fed at_once = whole.Feed(wire);

  TelnetCodec pieces;
  std::minstd_rand cuts(data[0]);
  std::string caller_bytes;
  std::string replies;
  for (std::size_t at = 0; at < wire.size();) {
    const std::size_t length = std::min<std::size_t>(1 + cuts() % 8, wire.size() - at);
    const TelnetCodec::Fed fed = pieces.Feed(wire.subspan(at, length));
    caller_bytes += fed.data;
    replies += fed.reply;
    at += length;
  }
  if (caller_bytes != at_once.data || replies != at_once.reply) std::abort();
  if (pieces.TerminalType() != whole.TerminalType()) std::abort();
  const auto& a = pieces.Window();
  const auto& b = whole.Window();
  if (a.has_value() != b.has_value() || (a && (a->columns != b->columns || a->rows != b->rows))) std::abort();
  if (at_once.data.size() > wire.size()) std::abort();  // the caller's bytes only ever shrink
  return 0;
}
