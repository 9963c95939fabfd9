#include "platform/console/curses_console.h"

#include <climits>
#include <clocale>
#include <cwchar>
#include <string>
#include <string_view>
#include <utility>

#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS
#include <ncursesw/curses.h>

#include <poll.h>
#include <unistd.h>

#include "platform/console/raw_console.h"
#include "platform/console/screen_text.h"
#include "platform/os/clock.h"
#include "platform/os/cp437.h"

namespace fizz {

namespace {

// PC colour number to curses colour (the PC keeps blue in bit 0, curses red).
constexpr std::array<short, 8> kPcToCurses = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                              COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// Short, so that a lone ESC is not held up inside curses for long; the key
// decoder makes the Alt-D decision.
constexpr int kCursesEscapeDelayMs = 25;

// Curses answers "no key" both when none was typed and when the terminal has
// hung up; poll tells the two apart.
bool TerminalHungUp(int fd) {
  pollfd entry{fd, POLLIN, 0};
  return poll(&entry, 1, 0) > 0 && (entry.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

// Whether the terminal's character set (the selected locale's) has the glyph.
bool TerminalHas(char32_t glyph) {
  char bytes[MB_LEN_MAX];
  std::mbstate_t state{};
  return std::wcrtomb(bytes, static_cast<wchar_t>(glyph), &state) != static_cast<std::size_t>(-1);
}

// A PC character for a terminal whose character set lacks its glyph (ASCII
// alone, say): lines, corners and blocks in the terminal's line drawing
// (which curses itself draws with "+", "-" and "|" where there is none), an
// accented letter without its accent, anything else as "?".
chtype NarrowForm(std::uint8_t byte) {
  constexpr std::string_view kPlainLetters = "CueaaaaceeeiiiAAEaAooouuyOUcLYPfaiounN";  // 80h..A5h
  if (byte >= 0x80 && byte < 0x80 + kPlainLetters.size()) return static_cast<chtype>(kPlainLetters[byte - 0x80]);
  const std::pair<std::string_view, chtype> kDrawn[] = {
      {"\xB3\xBA", ACS_VLINE},         {"\xC4\xCD", ACS_HLINE},
      {"\xDA\xC9\xD5\xD6", ACS_ULCORNER}, {"\xBF\xBB\xB8\xB7", ACS_URCORNER},
      {"\xC0\xC8\xD4\xD3", ACS_LLCORNER}, {"\xD9\xBC\xBE\xBD", ACS_LRCORNER},
      {"\xC3\xCC\xC6\xC7", ACS_LTEE},     {"\xB4\xB9\xB5\xB6", ACS_RTEE},
      {"\xC2\xCB\xD1\xD2", ACS_TTEE},     {"\xC1\xCA\xCF\xD0", ACS_BTEE},
      {"\xC5\xCE\xD7\xD8", ACS_PLUS},     {"\xB0\xB1\xB2", ACS_CKBOARD},
      {"\xDB\xDC\xDD\xDE\xDF\xFE", ACS_BLOCK}, {"\xF9\xFA\x07", ACS_BULLET},
      {"\xF8", ACS_DEGREE},            {"\xF1", ACS_PLMINUS},
      {"\xF2", ACS_GEQUAL},            {"\xF3", ACS_LEQUAL},
      {"\xE3", ACS_PI},                {"\x04", ACS_DIAMOND},
      {"\x18\x1E", ACS_UARROW},        {"\x19\x1F", ACS_DARROW},
      {"\x1A\x10", ACS_RARROW},        {"\x1B\x11", ACS_LARROW},
  };
  for (const auto& [bytes, form] : kDrawn) {
    if (bytes.find(static_cast<char>(byte)) != std::string_view::npos) return form;
  }
  return '?';
}

}  // namespace

std::unique_ptr<CursesView> CursesView::Start(bool keys_from_terminal) {
  std::setlocale(LC_ALL, "");
  FILE* input = keys_from_terminal ? nullptr : std::fopen("/dev/null", "re");
  if (!keys_from_terminal && input == nullptr) return nullptr;
  screen* terminal = newterm(nullptr, stdout, keys_from_terminal ? stdin : input);
  if (terminal == nullptr) {
    if (input != nullptr) std::fclose(input);
    return nullptr;
  }
  return std::unique_ptr<CursesView>(new CursesView(terminal, input, nullptr));
}

std::unique_ptr<CursesView> CursesView::StartOn(const Terminal& terminal) {
  // The process's locale is the BBS's; the watcher's terminal has its own.
  locale_t locale = newlocale(LC_CTYPE_MASK, terminal.utf8 ? "C.UTF-8" : "C", static_cast<locale_t>(nullptr));
  if (locale == nullptr) return nullptr;
  const int input_fd = dup(terminal.input_fd);
  FILE* input = input_fd < 0 ? nullptr : fdopen(input_fd, "r");
  if (input == nullptr) {
    if (input_fd >= 0) close(input_fd);
    freelocale(locale);
    return nullptr;
  }
  const locale_t previous_locale = uselocale(locale);
  screen* previous_screen = set_term(nullptr);
  // LINES and COLUMNS in the environment are the BBS's, not the watcher's;
  // the output's own size is (the terminal description's lines, 24 for most,
  // would leave a scrolling region short of row 25 that later moves
  // down through it cannot pass).
  use_env(FALSE);
  use_tioctl(TRUE);
  screen* made = newterm(terminal.terminal_type.c_str(), terminal.output, input);
  use_tioctl(FALSE);
  use_env(TRUE);
  std::unique_ptr<CursesView> view;
  if (made != nullptr) {
    view.reset(new CursesView(made, input, locale));
    view->SetSize(terminal.columns, terminal.rows);
  } else {
    std::fclose(input);
    freelocale(locale);
  }
  if (previous_screen != nullptr) set_term(previous_screen);
  uselocale(previous_locale);
  return view;
}

CursesView::Selected::Selected(const CursesView& view)
    : previous_screen_(set_term(view.terminal_)),
      previous_locale_(view.locale_ != nullptr ? uselocale(view.locale_) : nullptr) {}

CursesView::Selected::~Selected() {
  if (previous_locale_ != nullptr) uselocale(previous_locale_);
  if (previous_screen_ != nullptr) set_term(previous_screen_);
}

CursesView::CursesView(screen* terminal, FILE* input, locale_t locale)
    : terminal_(terminal), input_(input), locale_(locale) {
  const Selected selected(*this);
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  wtimeout(stdscr, 0);
  set_escdelay(kCursesEscapeDelayMs);
  SetUpColours();
  // ncurses 6.4 flushes its output after every cursor move of a refresh
  // until the screen has once come back from endwin (until then it counts
  // as not yet started), so a full screen would cost a write per row. One
  // leave-and-resume here lets each refresh go out in buffer-sized writes.
  endwin();
  doupdate();
}

CursesView::~CursesView() {
  {
    const Selected selected(*this);
    endwin();
  }
  delscreen(terminal_);
  if (input_ != nullptr) std::fclose(input_);
  if (locale_ != nullptr) {
    freelocale(locale_);
    return;
  }
  // The sysop keeps the last screen (the farewell) once the program is gone.
  WriteAllBytes(STDOUT_FILENO, ScreenAsText(wanted_));
}

int CursesView::InputFd() const { return input_ != nullptr && locale_ != nullptr ? fileno(input_) : STDIN_FILENO; }

void CursesView::SetSize(int columns, int rows) {
  columns_ = columns;
  rows_ = rows;
  Redraw();
}

void CursesView::SetUpColours() {
  if (!has_colors() || start_color() == ERR) return;
  colours_ = true;
  bright_colours_ = COLORS >= 16;
}

short CursesView::PairFor(std::uint8_t foreground, std::uint8_t background) {
  short& pair = pairs_[background * 16 + foreground];
  if (pair == 0 && next_pair_ < COLOR_PAIRS) {
    const short curses_foreground =
        static_cast<short>(kPcToCurses[foreground & 7] + (bright_colours_ && foreground > 7 ? 8 : 0));
    if (init_pair(next_pair_, curses_foreground, kPcToCurses[background]) == OK) pair = next_pair_++;
  }
  return pair;  // 0, the terminal's own colours, when the pairs ran out
}

void CursesView::Draw(int row, int column, Cell cell) {
  const std::uint8_t foreground = cell.attr & 0x0F;
  const std::uint8_t background = (cell.attr >> 4) & 0x07;
  attr_t attrs = (cell.attr & 0x80) != 0 ? A_BLINK : A_NORMAL;
  short pair = 0;
  if (colours_) {
    pair = PairFor(foreground, background);
    if (!bright_colours_ && foreground > 7) attrs |= A_BOLD;
  } else {
    if (foreground > 7) attrs |= A_BOLD;
    if (background != 0) attrs |= A_REVERSE;
  }
  if (!TerminalHas(Cp437Glyph(cell.ch))) {
    mvwaddch(stdscr, row - 1, column - 1, NarrowForm(cell.ch) | attrs | static_cast<chtype>(COLOR_PAIR(pair)));
    return;
  }
  const wchar_t glyph[2] = {static_cast<wchar_t>(Cp437Glyph(cell.ch)), L'\0'};
  cchar_t shown{};
  setcchar(&shown, glyph, attrs, pair, nullptr);
  mvwadd_wch(stdscr, row - 1, column - 1, &shown);
}

void CursesView::Show(const ScreenMemory& screen, int row, int column) {
  const Selected selected(*this);
  wanted_ = screen;
  cursor_row_ = row;
  cursor_column_ = column;
  Paint();
}

// Says so once, in the window's first row, and keeps the screen to draw
// whole when the window has grown.
bool CursesView::WindowTooSmall() {
  int rows = 0;
  int columns = 0;
  getmaxyx(stdscr, rows, columns);
  const bool small = rows < kScreenRows || columns < kScreenColumns;
  if (small && !too_small_) {
    werase(stdscr);
    const std::string notice = "The sysop's console needs a window of " + std::to_string(kScreenColumns) + "x" +
                               std::to_string(kScreenRows) + "; this one is " + std::to_string(columns) + "x" +
                               std::to_string(rows) + ".";
    // Word by word, so that a narrow window still shows all of it.
    int row = 0;
    std::string line;
    std::size_t start = 0;
    while (start < notice.size()) {
      std::size_t end = notice.find(' ', start);
      if (end == std::string::npos) end = notice.size();
      const std::string word = notice.substr(start, end - start);
      if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > columns) {
        mvwaddnstr(stdscr, row++, 0, line.c_str(), columns);
        line.clear();
      }
      line += (line.empty() ? "" : " ") + word;
      start = end + 1;
    }
    mvwaddnstr(stdscr, row, 0, line.c_str(), columns);
    wrefresh(stdscr);
  }
  if (!small && too_small_) {
    werase(stdscr);
    redraw_all_ = true;
  }
  too_small_ = small;
  return small;
}

void CursesView::Paint() {
  if (WindowTooSmall()) return;
  for (int r = 1; r <= kScreenRows; ++r) {
    for (int c = 1; c <= kScreenColumns; ++c) {
      const Cell cell = wanted_.At(r, c);
      const Cell before = shown_.At(r, c);
      if (!redraw_all_ && cell.ch == before.ch && cell.attr == before.attr) continue;
      Draw(r, c, cell);
      shown_.Put(r, c, cell);
    }
  }
  redraw_all_ = false;
  wmove(stdscr, cursor_row_ - 1, cursor_column_ - 1);
  wrefresh(stdscr);
}

void CursesView::Redraw() {
  const Selected selected(*this);
  // A resize of the process's own terminal reaches every screen of curses;
  // another's terminal keeps the size its watcher last gave.
  if (columns_ > 0) {
    resize_term(rows_, columns_);
    // Leaving and resuming sets the terminal's scrolling region to the new
    // size, which a resize alone leaves as it was.
    endwin();
    doupdate();
  }
  werase(stdscr);
  redraw_all_ = true;
  too_small_ = false;
  Paint();
}

void CursesView::Beep() {
  const Selected selected(*this);
  beep();
}

bool CursesKeyboard::KeyPressed() {
  if (keys_.empty() && !at_end_) ReadTerminal();
  return !keys_.empty();
}

std::uint8_t CursesKeyboard::ReadKey() {
  if (!KeyPressed()) return 0;
  const std::uint8_t key = keys_.front();
  keys_.pop_front();
  return key;
}

// Takes everything the terminal has; after an ESC it waits the few
// milliseconds that tell a lone ESC from Alt-D.
void CursesKeyboard::ReadTerminal() {
  const CursesView::Selected selected(view_);
  for (;;) {
    const std::int64_t wait_ms = decoder_.WaitLeftMs(MonotonicNowMs());
    wtimeout(stdscr, static_cast<int>(wait_ms));
    wint_t ch = 0;
    const int got = wget_wch(stdscr, &ch);
    KeyDecoder::Result result;
    if (got == ERR) {
      if (wait_ms == 0) {
        at_end_ = TerminalHungUp(view_.InputFd());
        break;
      }
      result = decoder_.Idle(MonotonicNowMs());
    } else if (got == KEY_CODE_YES && ch == KEY_RESIZE) {
      view_.Redraw();
      continue;
    } else {
      const auto kind = got == KEY_CODE_YES ? TerminalInput::Kind::KeyCode : TerminalInput::Kind::Character;
      result = decoder_.Feed({kind, static_cast<std::uint32_t>(ch)}, MonotonicNowMs());
    }
    for (char key : result.keys) keys_.push_back(static_cast<std::uint8_t>(key));
  }
  wtimeout(stdscr, 0);
}

}  // namespace fizz
