#pragma once

#include <cstdint>
#include <string>

namespace fizz {

// One read from the sysop's terminal: a character, or a curses key code
// (KEY_F(1), KEY_UP, ...).
struct TerminalInput {
  enum class Kind { Character, KeyCode };
  Kind kind = Kind::Character;
  std::uint32_t value = 0;
};

// Turns what the terminal sends into the PC's key bytes: ordinary keys as
// their CP437 byte, extended keys as NUL then the scan code. Alt-D reaches a
// terminal program as ESC then "d", so an ESC waits briefly for its follower;
// the caller passes the time of each read, the decoder keeps no clock.
class KeyDecoder {
 public:
  static constexpr std::int64_t kLoneEscapeMs = 50;

  enum class Status {
    Keys,        // keys holds one or more PC keys
    Incomplete,  // an ESC waits for what follows; ask again when idle
    Drop,        // nothing for the PC keyboard
  };
  struct Result {
    Status status = Status::Drop;
    std::string keys;
  };

  Result Feed(TerminalInput input, std::int64_t now_ms);
  Result Idle(std::int64_t now_ms);  // nothing more has arrived by now_ms
  // How long to wait for an ESC's follower before Idle decides; 0 when none waits.
  std::int64_t WaitLeftMs(std::int64_t now_ms) const;

 private:
  enum class State { Ready, Escape, Sequence };

  Result Decode(TerminalInput input, std::int64_t now_ms);
  Result AfterEscape(TerminalInput input, std::int64_t now_ms);
  Result InSequence(TerminalInput input, std::int64_t now_ms);
  bool Expired(std::int64_t now_ms) const { return now_ms - escape_at_ms_ >= kLoneEscapeMs; }

  State state_ = State::Ready;
  std::int64_t escape_at_ms_ = 0;
};

}  // namespace fizz
