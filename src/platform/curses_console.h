#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>

#include "platform/console.h"
#include "platform/key_decoder.h"

struct screen;  // ncurses' SCREEN

namespace fizz {

// The screen memory drawn on the sysop's terminal with ncursesw: always the
// 80x25 area at the top left, CP437 as Unicode glyphs, PC colours as terminal
// colours. Only cells reach the terminal, never bytes of the output stream.
// When it ends it leaves the last screen on the terminal as plain text.
class CursesView final : public ConsoleView {
 public:
  // Null when the terminal cannot be driven (no terminal description, say).
  static std::unique_ptr<CursesView> Start();
  ~CursesView() override;
  CursesView(const CursesView&) = delete;
  CursesView& operator=(const CursesView&) = delete;

  void Output(std::uint8_t) override {}
  void Show(const ScreenMemory& screen, int row, int column) override;
  void Beep() override;
  void Redraw();  // the whole screen again, after the terminal changed size

 private:
  explicit CursesView(screen* terminal);
  void SetUpColours();
  void Draw(int row, int column, Cell cell);
  short PairFor(std::uint8_t foreground, std::uint8_t background);

  screen* terminal_ = nullptr;
  ScreenMemory shown_;
  int cursor_row_ = 1;
  int cursor_column_ = 1;
  bool redraw_all_ = true;
  bool colours_ = false;
  bool bright_colours_ = false;  // 16 colours; otherwise bright is bold
  std::array<short, 128> pairs_{};  // by background * 16 + foreground; 0 = none yet
  short next_pair_ = 1;
};

// The sysop's keys through ncursesw, turned into PC key bytes.
class CursesKeyboard final : public Keyboard {
 public:
  explicit CursesKeyboard(CursesView& view) : view_(view) {}
  bool KeyPressed() override;
  std::uint8_t ReadKey() override;
  int WaitHandle() const override { return 0; }

 private:
  void ReadTerminal();

  CursesView& view_;
  KeyDecoder decoder_;
  std::deque<std::uint8_t> keys_;
};

}  // namespace fizz
