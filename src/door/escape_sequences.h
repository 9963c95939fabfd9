#pragma once

namespace fizz {

// What a caller's terminal sends for its keys (arrows, function keys) and
// its answers (a cursor report) is no typed text, and echoed it would move
// the caller's cursor: ESC, then [ or O, then parameter bytes up to a final
// byte, is swallowed whole. An ESC before anything else goes alone.
class EscapeSequences {
 public:
  // True for a key that is part of such a sequence, fed one key at a time.
  bool Swallows(char key);

 private:
  enum class State { Text, Escape, Sequence };
  State state_ = State::Text;
};

}  // namespace fizz
