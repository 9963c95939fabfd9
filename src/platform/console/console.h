#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/ansi_interpreter.h"
#include "platform/console/screen_memory.h"
#include "platform/console/watch_protocol.h"

namespace fizz {

// Where the local screen goes: an ncursesw view of the screen memory, the raw
// byte stream on a non-terminal standard output, or nowhere.
class ConsoleView {
 public:
  virtual ~ConsoleView() = default;
  virtual void Output(std::string_view bytes) = 0;  // the local output stream, piece by piece
  virtual void Show(const ScreenMemory& screen, int row, int column) = 0;  // bring the view up to date
  virtual void Beep() = 0;
};

// The sysop's keyboard: ordinary keys as their byte, extended keys as NUL then
// the PC scan code (F1..F10 3Bh..44h, F11 85h, F12 86h, Alt-D 20h, cursor
// keys 48h 4Bh 4Dh 50h),
// Ctrl-C 3, Enter 13, Backspace 8.
class Keyboard {
 public:
  virtual ~Keyboard() = default;
  virtual bool KeyPressed() = 0;
  virtual std::uint8_t ReadKey() = 0;  // only after KeyPressed answered true
  virtual int WaitHandle() const = 0;  // readable when a key may be waiting, or -1
};

// What the local console is for, known once the drop file is read.
enum class ConsoleRole {
  LocalVisit,       // the visit is at this console: drawn on a terminal, else its stream on standard output
  BesideTheCaller,  // the caller is on a line: the sysop's screen on a terminal, else nothing is written
  Off,              // the caller has the standard streams, or a setting turned the console off
};

// A descriptor a wait should watch: for input, or for room to write.
struct WaitHandle {
  int fd = -1;
  bool output = false;
};

// The local screen shown on other terminals than the process's own, and
// their keys taken as keys of the local keyboard.
class ConsoleWatch {
 public:
  virtual ~ConsoleWatch() = default;
  virtual void Show(const ScreenMemory& screen, int row, int column) = 0;
  virtual void Beep() = 0;
  // Takes in whatever arrived: new watchers, their messages and keys, the
  // end of one. Run after a wait woke on one of the console's descriptors,
  // so a visit that never waits (a paste being read) pays nothing for it.
  virtual void Serve() = 0;
  virtual bool KeyPressed() = 0;
  virtual std::uint8_t ReadKey() = 0;  // only after KeyPressed answered true
  virtual void AddWaitHandles(std::vector<WaitHandle>& handles) const = 0;
};

// Where a visit may be watched from and what it tells a listing.
struct WatchPlace {
  std::string config_path;  // the node's configuration file: the socket goes beside it
  std::string node;
  bool group = false;  // the configuration directory's group may watch too
  std::function<VisitSummary()> summary;
};

// The PC's console: DOS standard output rendered into screen memory, BIOS
// cursor and clear services, and the keyboard.
class LocalConsole {
 public:
  LocalConsole(std::unique_ptr<ConsoleView> view, std::unique_ptr<Keyboard> keyboard);
  ~LocalConsole();

  // The real console cannot pick its devices until the drop file says where
  // the caller is; until then output is only kept. Settle picks them once; a
  // console made with explicit devices ignores it.
  void Settle(ConsoleRole role);

  // DOS standard output.
  void Write(std::uint8_t byte);
  void Write(std::string_view bytes);
  // The end of a piece of output: the view is brought up to date at once when
  // it has not been for kPresentInterval, else at the next Present after
  // that, so a burst of lines costs the terminal one refresh per interval
  // rather than one per line.
  void Present();
  // Before a wait for a key or a pause: the view shows everything now.
  void PresentNow();
  static constexpr std::chrono::milliseconds kPresentInterval{10};

  ScreenMemory& Screen() { return screen_; }
  const ScreenMemory& Screen() const { return screen_; }

  // BIOS video services.
  int CursorRow() const { return interpreter_.Row(); }
  int CursorColumn() const { return interpreter_.Column(); }
  void SetCursor(int row, int column) { interpreter_.MoveCursor(row, column); }
  // The BIOS text attribute colours only the two clears below; the output
  // stream keeps the colours its own sequences set.
  void SetTextAttribute(std::uint8_t attr) { text_attr_ = attr; }
  void ClearScreen();        // whole screen in the text attribute, cursor home
  void ClearToEndOfLine();   // from the cursor, in the text attribute

  // BIOS keyboard services: the keyboard's keys and the watchers' as one.
  bool KeyPressed();
  std::uint8_t ReadKey();
  void AddWaitHandles(std::vector<WaitHandle>& handles) const;
  // After a wait woke: the watchers' part of what woke it.
  void ServeWatchers() {
    if (watch_) watch_->Serve();
  }

  // Lets the visit be watched from other terminals; a console made with
  // explicit devices is never watched.
  void OpenWatch(const WatchPlace& place);

 private:
  enum class KeySource { Either, Keyboard, Watch };

  void Beep(int times);  // on the view and the watchers, for the BELs written

  ScreenMemory screen_;
  AnsiInterpreter interpreter_;
  std::uint8_t text_attr_ = 0x07;
  std::unique_ptr<ConsoleView> view_;
  std::unique_ptr<Keyboard> keyboard_;
  std::chrono::steady_clock::time_point last_shown_{};
  std::function<void(LocalConsole&, ConsoleRole)> chooser_;  // set by MakeLocalConsole until settled
  std::function<std::unique_ptr<ConsoleWatch>(const WatchPlace&)> watch_opener_;  // set by MakeLocalConsole
  std::unique_ptr<ConsoleWatch> watch_;
  // An extended key's scan code comes from where its NUL came from.
  KeySource next_key_from_ = KeySource::Either;
  friend std::unique_ptr<LocalConsole> MakeLocalConsole();
};

}  // namespace fizz
