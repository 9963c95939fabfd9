#include "platform/console/console_factory.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/console/curses_console.h"
#include "platform/console/raw_console.h"
#include "platform/console/screen_text.h"
#include "platform/console/watch_point.h"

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
  void Output(std::string_view bytes) override { kept_.append(bytes); }
  void Show(const ScreenMemory&, int, int) override {}
  void Beep() override {}

  std::string HandOver() {
    handed_over_ = true;
    return std::move(kept_);
  }

 private:
  const ScreenMemory& screen_;
  std::string kept_;
  bool handed_over_ = false;
};

bool InputIsTheOutputTerminal() {
  struct stat in {};
  struct stat out {};
  return isatty(STDIN_FILENO) == 1 && fstat(STDIN_FILENO, &in) == 0 && fstat(STDOUT_FILENO, &out) == 0 &&
         in.st_rdev == out.st_rdev;
}

void ChooseDevices(LocalConsole& console, std::unique_ptr<ConsoleView>& view, std::unique_ptr<Keyboard>& keyboard,
                   ConsoleRole role) {
  auto& pending = static_cast<PendingView&>(*view);
  const bool on_terminal = isatty(STDOUT_FILENO) == 1;
  if (role == ConsoleRole::Off || (role == ConsoleRole::BesideTheCaller && !on_terminal)) {
    pending.HandOver();
    view = std::make_unique<NoView>();
    keyboard = role == ConsoleRole::Off ? std::unique_ptr<Keyboard>(std::make_unique<NoKeyboard>())
                                        : std::make_unique<RawKeyboard>();
    return;
  }
  // A terminal on standard output gets only cells when curses can drive it.
  // Its keys come through curses when standard input is that terminal too,
  // and raw from standard input else.
  if (on_terminal) {
    const bool keys_from_terminal = InputIsTheOutputTerminal();
    if (std::unique_ptr<CursesView> curses = CursesView::Start(keys_from_terminal)) {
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
    // A terminal curses cannot drive (no description for TERM) still shows
    // the stream's own sequences, the kept ones first.
  }
  const std::string kept = pending.HandOver();
  view = std::make_unique<RawStreamView>();
  view->Output(kept);
  auto raw_keyboard = std::make_unique<RawKeyboard>();
  if (on_terminal && InputIsTheOutputTerminal()) raw_keyboard->TakeTerminal();
  keyboard = std::move(raw_keyboard);
  console.PresentNow();
}

}  // namespace

std::unique_ptr<LocalConsole> MakeLocalConsole() {
  auto console = std::make_unique<LocalConsole>(std::make_unique<NoView>(), std::make_unique<NoKeyboard>());
  console->view_ = std::make_unique<PendingView>(console->screen_);
  console->chooser_ = [](LocalConsole& self, ConsoleRole role) {
    ChooseDevices(self, self.view_, self.keyboard_, role);
  };
  console->watch_opener_ = OpenWatchPoint;
  return console;
}

}  // namespace fizz
