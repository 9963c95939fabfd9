/*
 * Joins screen memory, an output view, a keyboard and optional watchers into one console. Written
 * bytes go through the interpreter into screen memory and also unchanged to the view, while
 * Present and PresentNow hand the finished screen and cursor to view and watchers. Keys from both
 * sides merge into one stream, and next_key_from_ keeps the two bytes of an extended key together.
 */
#include "platform/console/console.h"

namespace fizz {

LocalConsole::LocalConsole(std::unique_ptr<ConsoleView> view, std::unique_ptr<Keyboard> keyboard)
    : interpreter_(screen_, AnsiInterpreter::Profile::DosConsole),
      view_(std::move(view)),
      keyboard_(std::move(keyboard)) {}

// The view gets the final screen before it goes (the curses view leaves it on
// the terminal).
LocalConsole::~LocalConsole() {
  PresentNow();
  watch_.reset();  // watchers are told the visit is over, and the socket goes
}

void LocalConsole::Settle(ConsoleRole role) {
  if (!chooser_) return;
  auto chooser = std::move(chooser_);
  // Cleared before the call, so the choice runs once even if the chooser were to call Settle
  // again.
  chooser_ = nullptr;
  chooser(*this, role);
}

void LocalConsole::Write(std::uint8_t byte) {
  interpreter_.Feed(byte);
  view_->Output(std::string_view(reinterpret_cast<const char*>(&byte), 1));
  // BellsRung resets its count, so each BEL sounds once.
  if (const int bells = interpreter_.BellsRung(); bells > 0) Beep(bells);
}

void LocalConsole::Write(std::string_view bytes) {
  interpreter_.Feed(bytes);
  view_->Output(bytes);
  if (const int bells = interpreter_.BellsRung(); bells > 0) Beep(bells);
}

void LocalConsole::Beep(int times) {
  for (int beep = 0; beep < times; ++beep) {
    view_->Beep();
    if (watch_) watch_->Beep();
  }
}

void LocalConsole::Present() {
  if (std::chrono::steady_clock::now() - last_shown_ >= kPresentInterval) PresentNow();
}

void LocalConsole::PresentNow() {
  view_->Show(screen_, interpreter_.Row(), interpreter_.Column());
  if (watch_) watch_->Show(screen_, interpreter_.Row(), interpreter_.Column());
  last_shown_ = std::chrono::steady_clock::now();
}

bool LocalConsole::KeyPressed() {
  const bool watched = watch_ != nullptr;
  switch (next_key_from_) {
    case KeySource::Keyboard:
      return keyboard_->KeyPressed();
    case KeySource::Watch:
      return watched && watch_->KeyPressed();
    case KeySource::Either:
      break;
  }
  // The watchers are asked only when the keyboard has nothing.
  return keyboard_->KeyPressed() || (watched && watch_->KeyPressed());
}

std::uint8_t LocalConsole::ReadKey() {
  const bool from_keyboard = next_key_from_ == KeySource::Keyboard ||
                             (next_key_from_ == KeySource::Either && keyboard_->KeyPressed());
  std::uint8_t key = 0;
  if (from_keyboard) {
    key = keyboard_->ReadKey();
  } else if (watch_ && watch_->KeyPressed()) {
    key = watch_->ReadKey();
  }
  // A 0 read in the Either state is the first half of an extended key. After F1's 0 from the
  // keyboard, the next read takes 3Bh from there even if a watcher has typed meanwhile; then
  // Either returns.
  const bool starts_extended = next_key_from_ == KeySource::Either && key == 0;
  next_key_from_ = starts_extended ? (from_keyboard ? KeySource::Keyboard : KeySource::Watch) : KeySource::Either;
  return key;
}

void LocalConsole::AddWaitHandles(std::vector<WaitHandle>& handles) const {
  const int keyboard = keyboard_->WaitHandle();
  if (keyboard >= 0) handles.push_back({keyboard, false});
  if (watch_) watch_->AddWaitHandles(handles);
}

void LocalConsole::OpenWatch(const WatchPlace& place) {
  if (!watch_opener_ || watch_) return;
  watch_ = watch_opener_(place);
  // The opener may return null; otherwise the watch gets the present screen without waiting for
  // new output.
  if (watch_) watch_->Show(screen_, interpreter_.Row(), interpreter_.Column());
}

void LocalConsole::ClearScreen() {
  screen_.Clear(text_attr_);
  interpreter_.MoveCursor(1, 1);
}

void LocalConsole::ClearToEndOfLine() {
  screen_.FillRow(interpreter_.Row(), interpreter_.Column(), {' ', text_attr_});
}

}  // namespace fizz
