#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/console/screen_memory.h"

namespace fizz {

// Renders a byte stream into screen memory the way a PC screen would.
//   DosConsole:  the DOS console driver with ANSI.SYS: eager wrap at column 80,
//                scroll on the last cell of row 25, ED of any kind clears the
//                whole screen and homes, EL erases to the end of the line, s/u
//                keep one saved position, SGR 0 1 4 5 7 8 30-37 40-47, a row
//                beyond 25 in a cursor position is ignored and a column beyond
//                80 clamped; FF is an ordinary glyph.
//   BbsTerminal: a BBS caller's terminal program: as above, but a form feed
//                clears the screen and homes the cursor.
class AnsiInterpreter {
 public:
  enum class Profile { DosConsole, BbsTerminal };

  AnsiInterpreter(ScreenMemory& screen, Profile profile);
  void Feed(std::uint8_t byte);
  // The same as each byte in turn; a run of printable bytes goes onto the
  // screen a row's part at a time.
  void Feed(std::string_view bytes);

  int Row() const { return row_; }        // 1..25
  int Column() const { return column_; }  // 1..80
  void MoveCursor(int row, int column);   // clamped to the screen
  std::uint8_t Attribute() const { return attr_; }
  // The BELs fed since last asked.
  int BellsRung() {
    const int rung = bells_;
    bells_ = 0;
    return rung;
  }

 private:
  // The SGR state; the attribute byte is built from it.
  struct Pen {
    std::uint8_t foreground = 7;  // 0..7
    std::uint8_t background = 0;  // 0..7
    bool bright = false;
    bool blink = false;
    bool reverse = false;
    bool concealed = false;
  };

  // Longer parameter strings than this are no sequence a PC program sends;
  // the whole sequence is then consumed and ignored.
  static constexpr std::size_t kMaxParameterBytes = 32;

  void Print(std::uint8_t byte);
  void PrintRun(std::string_view text);
  void Advance(int columns);
  void LineFeed();
  void ScrollUp();
  void ClearScreen();
  void Control(std::uint8_t byte);
  void Escape(std::uint8_t byte);
  void Csi(std::uint8_t byte);
  void Parameter(std::uint8_t byte);
  void Dispatch(char final_byte);
  void CursorPosition(int row, int column);
  void EraseToEndOfLine();
  void SelectGraphicRendition(int code);
  void ApplyPen();

  ScreenMemory& screen_;
  Profile profile_;
  int row_ = 1;
  int column_ = 1;
  int saved_row_ = 1;
  int saved_column_ = 1;
  Pen pen_;
  std::uint8_t attr_ = 0x07;
  int bells_ = 0;
  enum class State { Ground, Escape, Csi } state_ = State::Ground;
  // A sequence's parameters, read as they come: 0 stands for a missing one.
  std::array<int, kMaxParameterBytes + 1> params_{};
  std::size_t param_count_ = 1;
  std::size_t param_bytes_ = 0;
  bool discard_sequence_ = false;  // overlong or not one we act on
};

}  // namespace fizz
