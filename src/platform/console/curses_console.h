#pragma once

#include <locale.h>

#include <array>
#include <cstdio>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "platform/console/console.h"
#include "platform/console/key_decoder.h"

struct screen;  // ncurses' SCREEN

namespace fizz {

// The screen memory drawn on the sysop's terminal with ncursesw: always the
// 80x25 area at the top left, CP437 as Unicode glyphs (where the terminal's
// character set lacks one, its line drawing or plain ASCII), PC colours as
// terminal colours. Only cells reach the terminal, never bytes of the output stream.
// A window smaller than 80x25 shows a line saying so instead of a screen cut
// short, until it is large enough again. When it ends on the process's own
// terminal it leaves the last screen there as plain text. Several may live
// at once (the process's terminal and those of watchers): each call selects
// its own curses screen and character set.
class CursesView final : public ConsoleView {
 public:
  // Null when the terminal cannot be driven (no terminal description, say).
  // Without keys from the terminal, curses reads its input from /dev/null
  // and the keys come from elsewhere.
  static std::unique_ptr<CursesView> Start(bool keys_from_terminal);

  // Another's terminal: keys read from input_fd, what curses writes goes to
  // output (a terminal the owner passes on), described by terminal_type,
  // UTF-8 or not, and of the given size, which only SetSize changes.
  struct Terminal {
    int input_fd = -1;
    FILE* output = nullptr;
    std::string terminal_type;
    bool utf8 = false;
    int columns = 0;
    int rows = 0;
  };
  static std::unique_ptr<CursesView> StartOn(const Terminal& terminal);
  ~CursesView() override;
  CursesView(const CursesView&) = delete;
  CursesView& operator=(const CursesView&) = delete;

  void Output(std::string_view) override {}
  void Show(const ScreenMemory& screen, int row, int column) override;
  void Beep() override;
  void Redraw();  // the whole screen again, after the terminal changed size
  void SetSize(int columns, int rows);  // a terminal of another's: its new size
  int InputFd() const;
  // The view's curses screen and character set while alive.
  class Selected {
   public:
    explicit Selected(const CursesView& view);
    ~Selected();
    Selected(const Selected&) = delete;
    Selected& operator=(const Selected&) = delete;

   private:
    screen* previous_screen_;
    locale_t previous_locale_;
  };

 private:
  CursesView(screen* terminal, FILE* input, locale_t locale);
  void SetUpColours();
  void Paint();
  bool WindowTooSmall();
  void Draw(int row, int column, Cell cell);
  short PairFor(std::uint8_t foreground, std::uint8_t background);

  screen* terminal_ = nullptr;
  FILE* input_ = nullptr;  // opened here when curses does not read the terminal
  locale_t locale_ = nullptr;  // another's terminal's character set; null: the process's
  int columns_ = 0;            // another's terminal's size; 0: curses keeps its own
  int rows_ = 0;
  ScreenMemory wanted_;  // the screen last given to Show
  ScreenMemory shown_;   // what the terminal has of it
  int cursor_row_ = 1;
  int cursor_column_ = 1;
  bool redraw_all_ = true;
  bool too_small_ = false;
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
  // Once the terminal has hung up there is nothing to wait on.
  int WaitHandle() const override { return at_end_ ? -1 : view_.InputFd(); }
  bool AtEnd() const { return at_end_; }

 private:
  void ReadTerminal();

  CursesView& view_;
  KeyDecoder decoder_;
  std::deque<std::uint8_t> keys_;
  bool at_end_ = false;  // the sysop's terminal is gone: no key comes again
};

}  // namespace fizz
