#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "platform/console/ansi_interpreter.h"
#include "platform/console/screen_memory.h"

namespace fizz {

// Where the local screen goes: an ncursesw view of the screen memory, the raw
// byte stream on a non-terminal standard output, or nowhere.
class ConsoleView {
 public:
  virtual ~ConsoleView() = default;
  virtual void Output(std::uint8_t byte) = 0;  // each byte of the local output stream
  virtual void Show(const ScreenMemory& screen, int row, int column) = 0;  // bring the view up to date
  virtual void Beep() = 0;
};

// The sysop's keyboard: ordinary keys as their byte, extended keys as NUL then
// the PC scan code (F1..F10 3Bh..44h, Alt-D 20h, cursor keys 48h 4Bh 4Dh 50h),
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

  // BIOS keyboard services.
  bool KeyPressed() { return keyboard_->KeyPressed(); }
  std::uint8_t ReadKey() { return keyboard_->ReadKey(); }
  int WaitHandle() const { return keyboard_->WaitHandle(); }

 private:
  ScreenMemory screen_;
  AnsiInterpreter interpreter_;
  std::uint8_t text_attr_ = 0x07;
  std::unique_ptr<ConsoleView> view_;
  std::unique_ptr<Keyboard> keyboard_;
  std::chrono::steady_clock::time_point last_shown_{};
  std::function<void(LocalConsole&, ConsoleRole)> chooser_;  // set by MakeLocalConsole until settled
  friend std::unique_ptr<LocalConsole> MakeLocalConsole();
};

}  // namespace fizz
