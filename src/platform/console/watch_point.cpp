#include "platform/console/watch_point.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "platform/console/curses_console.h"
#include "platform/console/watch_socket.h"

namespace fizz {

namespace {

constexpr std::size_t kMaxWatchers = 8;
constexpr int kReadsPerTurn = 16;
constexpr std::uint8_t kDetachScanCode = 0x86;  // F12
constexpr std::size_t kMaxWaitingKeys = 4096;
// Output a watcher's terminal has not taken: past this, or after this long
// without taking any, the watcher is let go rather than hold up the visit.
constexpr std::size_t kMaxPendingBytes = 1 << 20;
constexpr std::chrono::seconds kStallLimit{30};
constexpr std::size_t kRelayReadBytes = 16384;
// What curses writes as a watcher leaves gets this long to reach its terminal.
constexpr int kLastWriteTries = 5;
constexpr int kLastWriteWaitMs = 20;

using Steady = std::chrono::steady_clock;

// One watcher: its socket, and once attached its terminal with a curses view
// on it. What curses writes goes on to the terminal without ever blocking
// the visit.
class Watcher {
 public:
  explicit Watcher(int socket_fd) : socket_(socket_fd) {}
  ~Watcher() { Close(); }
  Watcher(const Watcher&) = delete;
  Watcher& operator=(const Watcher&) = delete;

  int Socket() const { return socket_.Get(); }
  bool Attached() const { return view_ != nullptr; }
  bool Gone() const { return gone_; }
  WatchLineReader& Reader() { return reader_; }
  std::vector<UniqueFd>& PassedFds() { return passed_; }

  void Send(const std::string& line) { SendLine(socket_.Get(), line); }
  // The watcher goes at the next turn, told why when there is a message,
  // once curses has given its terminal back.
  void Leave(const std::string& message) {
    if (!gone_) last_word_ = message;
    gone_ = true;
  }

  // False with the reason when the terminal cannot be driven.
  bool Attach(const WatchRequest& request, std::string& reason);
  void Show(const ScreenMemory& screen, int row, int column) {
    view_->Show(screen, row, column);
    Pump();
  }
  void Beep() {
    view_->Beep();
    Pump();
  }
  void Resize(int columns, int rows) {
    SetRelaySize(columns, rows);
    view_->SetSize(columns, rows);
    Pump();
  }
  // Moves the watcher's keys to keys; F12 detaches.
  void TakeKeys(std::deque<std::uint8_t>& keys);
  void Pump();
  void SetRelaySize(int columns, int rows);
  void AddWaitHandles(std::vector<WaitHandle>& handles) const;

 private:
  void Close();

  UniqueFd socket_;
  UniqueFd terminal_;
  int terminal_flags_ = -1;
  UniqueFd relay_;         // the door's pseudo-terminal, the end it reads
  FILE* output_ = nullptr;  // its other end, the one curses drives
  std::unique_ptr<CursesView> view_;
  std::unique_ptr<CursesKeyboard> keyboard_;
  WatchLineReader reader_;
  std::vector<UniqueFd> passed_;
  std::string pending_;
  std::string last_word_;
  Steady::time_point stalled_since_{};
  bool gone_ = false;
};

// Curses drives a pseudo-terminal of the door's own (set raw, with the
// watcher's size), so that it finds a terminal to set its modes on and never
// falls back to reading whole lines; what it writes there is read back from
// the other end and passed on to the watcher's terminal.
bool Watcher::Attach(const WatchRequest& request, std::string& reason) {
  if (passed_.empty() || isatty(passed_.front().Get()) != 1) {
    reason = "no terminal came with the request";
    return false;
  }
  terminal_ = std::move(passed_.front());
  passed_.clear();
  // The watcher opened this description of its terminal for the door alone.
  terminal_flags_ = fcntl(terminal_.Get(), F_GETFL);
  if (terminal_flags_ >= 0) fcntl(terminal_.Get(), F_SETFL, terminal_flags_ | O_NONBLOCK);
  relay_ = UniqueFd(posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  char name[64] = {};
  if (!relay_.Valid() || grantpt(relay_.Get()) != 0 || unlockpt(relay_.Get()) != 0 ||
      ptsname_r(relay_.Get(), name, sizeof name) != 0) {
    reason = "the door has no pseudo-terminal for a watcher";
    return false;
  }
  const int relay_end = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  output_ = relay_end < 0 ? nullptr : fdopen(relay_end, "w");
  if (output_ == nullptr) {
    if (relay_end >= 0) close(relay_end);
    reason = "the door has no pseudo-terminal for a watcher";
    return false;
  }
  termios raw{};
  if (tcgetattr(relay_end, &raw) == 0) {
    cfmakeraw(&raw);
    tcsetattr(relay_end, TCSANOW, &raw);
  }
  SetRelaySize(request.columns, request.rows);
  view_ = CursesView::StartOn(
      {terminal_.Get(), output_, request.terminal_type, request.utf8, request.columns, request.rows});
  if (view_ == nullptr) {
    reason = "the door does not know the terminal type " + request.terminal_type;
    return false;
  }
  keyboard_ = std::make_unique<CursesKeyboard>(*view_);
  return true;
}

void Watcher::SetRelaySize(int columns, int rows) {
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  if (output_ != nullptr) ioctl(fileno(output_), TIOCSWINSZ, &size);
}

void Watcher::TakeKeys(std::deque<std::uint8_t>& keys) {
  if (keyboard_ == nullptr || gone_) return;
  while (keyboard_->KeyPressed()) {
    const std::uint8_t key = keyboard_->ReadKey();
    const std::uint8_t scan = key == 0 ? keyboard_->ReadKey() : 0;
    if (key == 0 && scan == kDetachScanCode) {
      Leave("Detached; the visit goes on.");
      return;
    }
    // Past what a keyboard buffer holds, keys are dropped: a paste must not
    // grow the door's memory.
    if (keys.size() >= kMaxWaitingKeys) continue;
    keys.push_back(key);
    if (key == 0) keys.push_back(scan);
  }
  if (keyboard_->AtEnd()) Leave("The terminal has gone.");
}

void Watcher::Pump() {
  if (output_ == nullptr) return;
  std::fflush(output_);
  char chunk[kRelayReadBytes];
  if (pending_.empty()) stalled_since_ = Steady::now();
  for (;;) {
    const ssize_t got = read(relay_.Get(), chunk, sizeof chunk);
    if (got <= 0) break;
    pending_.append(chunk, static_cast<std::size_t>(got));
  }
  if (pending_.empty() || !terminal_.Valid()) return;
  const ssize_t written = write(terminal_.Get(), pending_.data(), pending_.size());
  if (written > 0) {
    pending_.erase(0, static_cast<std::size_t>(written));
    stalled_since_ = Steady::now();
  } else if (written < 0 && errno != EAGAIN && errno != EINTR) {
    Leave("The terminal has gone.");
    pending_.clear();
  }
  if (!pending_.empty() && (pending_.size() > kMaxPendingBytes || Steady::now() - stalled_since_ > kStallLimit)) {
    Leave("The terminal took no output; the visit goes on.");
    pending_.clear();
  }
}

void Watcher::AddWaitHandles(std::vector<WaitHandle>& handles) const {
  handles.push_back({socket_.Get(), false});
  if (keyboard_ != nullptr && keyboard_->WaitHandle() >= 0) handles.push_back({keyboard_->WaitHandle(), false});
  // What curses wrote reaches this end of the pseudo-terminal a moment later.
  if (relay_.Valid()) handles.push_back({relay_.Get(), false});
  if (!pending_.empty()) handles.push_back({terminal_.Get(), true});
}

void Watcher::Close() {
  keyboard_.reset();
  if (view_ != nullptr) {
    view_.reset();  // curses leaves the terminal as it found it
    for (int tries = 0; tries < kLastWriteTries && terminal_.Valid(); ++tries) {
      pollfd entries[] = {{relay_.Get(), POLLIN, 0}, {terminal_.Get(), POLLOUT, 0}};
      const int ready = poll(entries, pending_.empty() ? 1 : 2, kLastWriteWaitMs);
      Pump();
      if (ready <= 0 && pending_.empty()) break;
    }
  }
  if (output_ != nullptr) std::fclose(output_);
  output_ = nullptr;
  if (terminal_.Valid() && terminal_flags_ >= 0) fcntl(terminal_.Get(), F_SETFL, terminal_flags_);
  if (!last_word_.empty()) Send("end " + last_word_ + "\n");
}

class SocketWatch final : public ConsoleWatch {
 public:
  SocketWatch(ListeningSocket socket, const WatchPlace& place) : socket_(std::move(socket)), place_(place) {}
  ~SocketWatch() override {
    for (auto& watcher : watchers_) watcher->Leave("The visit has ended.");
  }

  void Show(const ScreenMemory& screen, int row, int column) override {
    screen_ = screen;
    row_ = row;
    column_ = column;
    for (auto& watcher : watchers_) {
      if (watcher->Attached() && !watcher->Gone()) watcher->Show(screen, row, column);
    }
    DropGone();
  }
  void Beep() override {
    for (auto& watcher : watchers_) {
      if (watcher->Attached() && !watcher->Gone()) watcher->Beep();
    }
  }
  void Serve() override;
  bool KeyPressed() override { return !keys_.empty(); }
  std::uint8_t ReadKey() override {
    if (keys_.empty()) return 0;
    const std::uint8_t key = keys_.front();
    keys_.pop_front();
    return key;
  }
  void AddWaitHandles(std::vector<WaitHandle>& handles) const override {
    handles.push_back({socket_.Fd(), false});
    for (const auto& watcher : watchers_) watcher->AddWaitHandles(handles);
  }

 private:
  void TakeNewWatchers();
  void Read(Watcher& watcher);
  void Answer(Watcher& watcher, const WatchRequest& request);
  void DropGone();

  ListeningSocket socket_;
  WatchPlace place_;
  std::vector<std::unique_ptr<Watcher>> watchers_;
  std::deque<std::uint8_t> keys_;
  ScreenMemory screen_;
  int row_ = 1;
  int column_ = 1;
};

void SocketWatch::Serve() {
  TakeNewWatchers();
  for (auto& watcher : watchers_) {
    if (!watcher->Gone()) Read(*watcher);
    if (!watcher->Gone()) watcher->TakeKeys(keys_);
    if (!watcher->Gone() && watcher->Attached()) watcher->Pump();
  }
  DropGone();
}

void SocketWatch::TakeNewWatchers() {
  for (;;) {
    UniqueFd peer = socket_.Accept();
    if (!peer.Valid()) return;
    if (!socket_.MayWatch(peer.Get(), place_.group)) {
      SendLine(peer.Get(), "refused " + socket_.RefusalText(peer.Get(), place_.group) + "\n");
      continue;
    }
    if (watchers_.size() >= kMaxWatchers) {
      SendLine(peer.Get(), "refused This visit has as many watchers as it takes.\n");
      continue;
    }
    watchers_.push_back(std::make_unique<Watcher>(peer.Release()));
  }
}

// Takes a bounded number of reads each time, so that a watcher that floods
// its socket cannot hold up the visit.
void SocketWatch::Read(Watcher& watcher) {
  for (int reads = 0; reads < kReadsPerTurn; ++reads) {
    std::string bytes;
    const Received received = ReceiveSome(watcher.Socket(), bytes, watcher.PassedFds());
    if (received == Received::Nothing) return;
    if (received == Received::End) {
      watcher.Leave("");
      return;
    }
    // A watcher passes one terminal, once.
    if (watcher.PassedFds().size() > 1) {
      watcher.Leave("Only one terminal may come with a request.");
      return;
    }
    watcher.Reader().Feed(bytes);
    while (const std::optional<std::string> line = watcher.Reader().Next()) {
      Answer(watcher, ParseWatchRequest(*line));
      if (watcher.Gone()) return;
    }
    if (watcher.Reader().Spoilt()) {
      watcher.Leave("That is not a watcher's request.");
      return;
    }
  }
}

void SocketWatch::Answer(Watcher& watcher, const WatchRequest& request) {
  switch (request.kind) {
    case WatchRequest::Kind::Who:
      watcher.Send(VisitLine(place_.summary()));
      watcher.Leave("");
      return;
    case WatchRequest::Kind::Watch: {
      std::string reason;
      if (watcher.Attached() || !watcher.Attach(request, reason)) {
        watcher.Send("refused " + (reason.empty() ? std::string("Already watching.") : reason) + "\n");
        watcher.Leave("");
        return;
      }
      watcher.Send("ok\n");
      watcher.Show(screen_, row_, column_);
      return;
    }
    case WatchRequest::Kind::Size:
      if (watcher.Attached()) watcher.Resize(request.columns, request.rows);
      return;
    case WatchRequest::Kind::Bad:
      watcher.Leave("That is not a watcher's request.");
      return;
  }
}

void SocketWatch::DropGone() {
  std::erase_if(watchers_, [](const std::unique_ptr<Watcher>& watcher) { return watcher->Gone(); });
}

}  // namespace

std::unique_ptr<ConsoleWatch> OpenWatchPoint(const WatchPlace& place) {
  const std::optional<std::string> name = WatchSocketName(place.node);
  if (!name) return nullptr;
  std::optional<ListeningSocket> socket = ListeningSocket::Open(DirectoryOf(place.config_path), *name, place.group);
  if (!socket) return nullptr;
  return std::make_unique<SocketWatch>(std::move(*socket), place);
}

}  // namespace fizz
