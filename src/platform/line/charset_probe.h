#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace fizz {

// The character set a caller's terminal reads and writes.
enum class Charset { Cp437, Utf8 };

// Finds out, without showing the caller anything that stays, whether the
// terminal reads UTF-8: it saves the cursor, asks where it is, writes one
// two-byte UTF-8 character and asks again. A UTF-8 terminal has moved one
// column, a CP437 one two (a cell for each byte). Then it puts the cursor
// back and erases to the end of the line, which held nothing but the probe
// when the cursor was at the end of what the BBS last wrote. A terminal that
// has not answered both questions within the wait is taken as CP437, and so
// is one whose cursor did not move as either kind would (at the right
// margin). Bytes in, decision out, no I/O and no clock of its own: the caller
// passes the time of each read.
class CharsetProbe {
 public:
  static constexpr std::int64_t kAnswerWaitMs = 1000;

  enum class Status {
    Asking,   // waiting for the answers
    Decided,  // charset holds the decision; send erase
  };
  struct Result {
    Status status = Status::Asking;
    Charset charset = Charset::Cp437;
    std::string erase;  // what puts the screen back once decided
  };

  explicit CharsetProbe(std::int64_t start_ms) : start_ms_(start_ms) {}

  // What to send the terminal first.
  static std::string_view Question();

  Result Feed(std::uint8_t byte, std::int64_t now_ms);
  Result Idle(std::int64_t now_ms);  // nothing more has arrived by now_ms
  // Decided by other means (a telnet terminal type) before the answers came.
  Result Known(Charset charset) const;
  std::int64_t WaitLeftMs(std::int64_t now_ms) const;

  // What the caller typed meanwhile: every byte that was not an answer.
  std::string Typed() const;

 private:
  enum class State { Ground, Escape, Report };
  struct Position {
    int row = 0;
    int column = 0;
  };

  void InReport(std::uint8_t byte);
  void Keep(std::string_view typed);
  std::string Erase() const;
  bool Expired(std::int64_t now_ms) const { return now_ms - start_ms_ >= kAnswerWaitMs; }

  std::int64_t start_ms_ = 0;
  State state_ = State::Ground;
  std::string report_;  // the parameters of a report being read
  std::array<Position, 2> answers_{};
  int answered_ = 0;
  std::string typed_;
};

// A telnet terminal type that names a BBS terminal program, which reads
// CP437 whatever the machine under it uses, settles the question at once.
bool NamesCp437Terminal(std::string_view terminal_type);

}  // namespace fizz
