#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/console/ansi_interpreter.h"
#include "platform/console/screen_memory.h"

namespace fizz::testing {

// A terminal for tests: draws what it is sent through the project's screen
// model, reading it as CP437 or as UTF-8 (a UTF-8 character is drawn as the
// CP437 cell of the same glyph, so both kinds can be compared cell by cell),
// and answers cursor reports (ESC [ 6 n) as a real terminal does.
class ModelTerminal {
 public:
  enum class Reads { Cp437, Utf8 };

  ModelTerminal(AnsiInterpreter::Profile profile, Reads reads, bool answers_reports);
  ModelTerminal(const ModelTerminal&) = delete;  // the interpreter holds on to the screen
  ModelTerminal& operator=(const ModelTerminal&) = delete;

  void Feed(std::string_view bytes);
  std::string TakeAnswers();  // what the terminal has sent back since last asked

  const ScreenMemory& Screen() const { return screen_; }
  std::string Row(int row) const { return screen_.RowText(row); }
  bool RowShows(int row, const std::string& text) const { return Row(row).find(text) != std::string::npos; }
  bool Shows(const std::string& text) const;  // on any row
  std::string Text() const;                    // every row, each ended by a newline
  int CursorRow() const { return interpreter_.Row(); }
  int CursorColumn() const { return interpreter_.Column(); }

 private:
  void FeedUtf8(std::uint8_t byte);
  void Draw(std::uint8_t byte);

  ScreenMemory screen_;
  AnsiInterpreter interpreter_;
  Reads reads_;
  bool answers_reports_;
  std::string recent_;  // the last bytes drawn, to spot a report request
  std::string answers_;
  int continuations_left_ = 0;
  char32_t code_ = 0;
};

}  // namespace fizz::testing
