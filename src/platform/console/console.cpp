#include "platform/console/console.h"

namespace fizz {

LocalConsole::LocalConsole(std::unique_ptr<ConsoleView> view, std::unique_ptr<Keyboard> keyboard)
    : interpreter_(screen_, AnsiInterpreter::Profile::DosConsole),
      view_(std::move(view)),
      keyboard_(std::move(keyboard)) {}

// The view gets the final screen before it goes (the curses view leaves it on
// the terminal).
LocalConsole::~LocalConsole() { PresentNow(); }

void LocalConsole::Settle(ConsoleRole role) {
  if (!chooser_) return;
  auto chooser = std::move(chooser_);
  chooser_ = nullptr;
  chooser(*this, role);
}

void LocalConsole::Write(std::uint8_t byte) {
  interpreter_.Feed(byte);
  view_->Output(byte);
  if (interpreter_.BellRung()) view_->Beep();
}

void LocalConsole::Write(std::string_view bytes) {
  for (char byte : bytes) Write(static_cast<std::uint8_t>(byte));
}

void LocalConsole::Present() {
  if (std::chrono::steady_clock::now() - last_shown_ >= kPresentInterval) PresentNow();
}

void LocalConsole::PresentNow() {
  view_->Show(screen_, interpreter_.Row(), interpreter_.Column());
  last_shown_ = std::chrono::steady_clock::now();
}

void LocalConsole::ClearScreen() {
  screen_.Clear(text_attr_);
  interpreter_.MoveCursor(1, 1);
}

void LocalConsole::ClearToEndOfLine() {
  const int row = interpreter_.Row();
  for (int column = interpreter_.Column(); column <= kScreenColumns; ++column) {
    screen_.Put(row, column, {' ', text_attr_});
  }
}

}  // namespace fizz
