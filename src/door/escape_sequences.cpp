#include "door/escape_sequences.h"

#include <cstdint>

namespace fizz {

namespace {

constexpr std::uint8_t kEsc = 27;

}  // namespace

bool EscapeSequences::Swallows(char key) {
  const auto byte = static_cast<std::uint8_t>(key);
  switch (state_) {
    case State::Text:
      break;
    case State::Escape:
      state_ = State::Text;
      if (key == '[' || key == 'O') {
        state_ = State::Sequence;
        return true;
      }
      break;
    case State::Sequence:
      // Parameter and intermediate bytes go on; a final byte ends it.
      if (byte >= 0x20 && byte <= 0x3F) return true;
      state_ = State::Text;
      if (byte >= 0x40 && byte <= 0x7E) return true;
      break;
  }
  if (byte == kEsc) state_ = State::Escape;
  return byte == kEsc;
}

}  // namespace fizz
