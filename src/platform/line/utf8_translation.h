#pragma once

#include <cstdint>
#include <string>

namespace fizz {

// What a caller on a UTF-8 terminal is sent for one byte of the door's CP437
// stream. The controls a BBS terminal acts on (NUL, BEL, BS, TAB, LF, CR, ESC)
// go as they are, so colours and cursor moves are unchanged; every other byte
// goes as the glyph a BBS terminal draws for it. A form feed, which clears a
// BBS terminal's screen but is a line feed to a VT terminal, goes as the
// clear and the home that a BBS terminal does for it.
void AppendUtf8ForCaller(std::string& out, std::uint8_t byte);

// Reads what a caller on a UTF-8 terminal types, byte by byte, as the CP437
// keys the door reads: ASCII as it is, a character CP437 draws (from 80h up)
// as its byte. A character with no such byte, a malformed sequence or a
// stray byte is dropped, never passed on as something else; below 80h CP437's
// pictures are control keys (the heart is Ctrl-C), so they are dropped too.
class Utf8KeyReader {
 public:
  enum class Status {
    Key,         // key holds one CP437 byte
    Incomplete,  // inside a character; feed on
    Drop,        // nothing for the door
  };
  struct Result {
    Status status = Status::Drop;
    std::uint8_t key = 0;
  };

  Result Feed(std::uint8_t byte);

 private:
  Result Start(std::uint8_t byte);
  Result Finish() const;

  int continuations_left_ = 0;
  char32_t code_ = 0;
  char32_t lowest_ = 0;  // below this the sequence was an overlong form
};

}  // namespace fizz
