#include "platform/console.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/cp437.h"
#include "platform/curses_console.h"
#include "platform/raw_console.h"
#include "platform/watch_point.h"

namespace fizz {

namespace {

// Before the console has settled: the output stream is kept (the screen
// memory fills as always), so that it can be replayed or shown later. One
// that is never handed over shows at its end what it kept, as a settled
// console would have: the bytes on a pipe or file, the screen on a terminal.
class PendingView final : public ConsoleView {
 public:
  explicit PendingView(const ScreenMemory& screen) : screen_(screen) {}
  ~PendingView() override {
    if (handed_over_) return;
    if (isatty(STDOUT_FILENO) == 1) {
      WriteAllBytes(STDOUT_FILENO, ScreenAsText(screen_));
    } else {
      WriteAllBytes(STDOUT_FILENO, kept_);
    }
  }
  void Output(std::uint8_t byte) override {
    if (keeping_) kept_.push_back(static_cast<char>(byte));
  }
  void Show(const ScreenMemory&, int, int) override {}
  void Beep() override {}

  std::string HandOver() {
    handed_over_ = true;
    return std::move(kept_);
  }
  // For a terminal that cannot be driven: nothing to replay, only the last
  // screen to leave there at the end.
  void ShowOnlyAtEnd() {
    keeping_ = false;
    kept_.clear();
  }

 private:
  const ScreenMemory& screen_;
  std::string kept_;
  bool keeping_ = true;
  bool handed_over_ = false;
};

bool InputIsTheOutputTerminal() {
  struct stat in {};
  struct stat out {};
  return isatty(STDIN_FILENO) == 1 && fstat(STDIN_FILENO, &in) == 0 && fstat(STDOUT_FILENO, &out) == 0 &&
         in.st_rdev == out.st_rdev;
}

void ChooseDevices(LocalConsole& console, std::unique_ptr<ConsoleView>& view, std::unique_ptr<Keyboard>& keyboard,
                   bool caller_on_standard_streams) {
  auto& pending = static_cast<PendingView&>(*view);
  if (caller_on_standard_streams) {
    pending.HandOver();
    view = std::make_unique<NoView>();
    keyboard = std::make_unique<NoKeyboard>();
    return;
  }
  // A terminal on standard output gets only cells, never the raw stream with
  // its echoes of what the caller typed. Its keys come through curses when
  // standard input is that terminal too, and raw from standard input else.
  if (isatty(STDOUT_FILENO) == 1) {
    const bool keys_from_terminal = InputIsTheOutputTerminal();
    std::unique_ptr<CursesView> curses = CursesView::Start(keys_from_terminal);
    if (curses == nullptr) {
      pending.ShowOnlyAtEnd();
      keyboard = std::make_unique<RawKeyboard>();
      return;
    }
    pending.HandOver();
    if (keys_from_terminal) {
      keyboard = std::make_unique<CursesKeyboard>(*curses);
    } else {
      keyboard = std::make_unique<RawKeyboard>();
    }
    view = std::move(curses);
    console.PresentNow();
    return;
  }
  const std::string kept = pending.HandOver();
  view = std::make_unique<RawStreamView>();
  for (char byte : kept) view->Output(static_cast<std::uint8_t>(byte));
  keyboard = std::make_unique<RawKeyboard>();
  console.PresentNow();
}

}  // namespace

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

void LocalConsole::Settle(bool caller_on_standard_streams) {
  if (!chooser_) return;
  auto chooser = std::move(chooser_);
  chooser_ = nullptr;
  chooser(*this, caller_on_standard_streams);
}

void LocalConsole::Write(std::uint8_t byte) {
  interpreter_.Feed(byte);
  view_->Output(byte);
  if (interpreter_.BellRung()) {
    view_->Beep();
    if (watch_) watch_->Beep();
  }
}

void LocalConsole::Write(std::string_view bytes) {
  for (char byte : bytes) Write(static_cast<std::uint8_t>(byte));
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
  const bool local = keyboard_->KeyPressed();
  // The watchers are looked at even when the keyboard has a key, so that
  // they are taken in and their messages answered.
  const bool watcher = watched && watch_->KeyPressed();
  return local || watcher;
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
  if (watch_) watch_->Show(screen_, interpreter_.Row(), interpreter_.Column());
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

std::unique_ptr<LocalConsole> MakeLocalConsole() {
  auto console = std::make_unique<LocalConsole>(std::make_unique<NoView>(), std::make_unique<NoKeyboard>());
  console->view_ = std::make_unique<PendingView>(console->screen_);
  console->chooser_ = [](LocalConsole& self, bool caller_on_standard_streams) {
    ChooseDevices(self, self.view_, self.keyboard_, caller_on_standard_streams);
  };
  console->watch_opener_ = OpenWatchPoint;
  return console;
}

}  // namespace fizz
