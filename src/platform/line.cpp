#include "platform/line.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <optional>
#include <string>
#include <vector>

#include "platform/ascii.h"
#include "platform/environment.h"

namespace fizz {

namespace {

// A descriptor as the line found it, so it can be given back that way: the
// BBS shares these descriptions and expects them blocking and cooked again.
struct SavedDescriptor {
  int fd = -1;
  int flags = 0;
  std::optional<termios> terminal;
};

std::optional<SavedDescriptor> TakeOver(int fd) {
  SavedDescriptor saved;
  saved.fd = fd;
  saved.flags = fcntl(fd, F_GETFL);
  if (saved.flags == -1) return std::nullopt;
  termios mode{};
  if (isatty(fd) && tcgetattr(fd, &mode) == 0) {
    saved.terminal = mode;
    // Raw bytes both ways: the kit sends its own CR LF and reads Ctrl-C as a key.
    cfmakeraw(&mode);
    mode.c_cc[VMIN] = 1;
    mode.c_cc[VTIME] = 0;
    tcsetattr(fd, TCSANOW, &mode);
  }
  // Without O_NONBLOCK a write to a stalled caller could block for ever and
  // the transmit time-out could never fire.
  fcntl(fd, F_SETFL, saved.flags | O_NONBLOCK);
  return saved;
}

void GiveBack(const SavedDescriptor& saved) {
  if (saved.terminal) tcsetattr(saved.fd, TCSANOW, &*saved.terminal);
  fcntl(saved.fd, F_SETFL, saved.flags);
}

bool IsSocket(int fd) {
  struct stat st {};
  return fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode);
}

// A write to a pipe or terminal whose reader is gone raises SIGPIPE. It is
// held blocked for this thread during the write and then discarded, so a gone
// caller is carrier lost even when no handler ignores the signal (the driver
// still writes its last bytes after the signal handlers are gone).
ssize_t WriteWithoutSigpipe(int fd, std::span<const std::uint8_t> bytes) {
  sigset_t pipe_only;
  sigemptyset(&pipe_only);
  sigaddset(&pipe_only, SIGPIPE);
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &pipe_only, &previous);
  const ssize_t written = write(fd, bytes.data(), bytes.size());
  const int write_errno = errno;
  if (written < 0 && write_errno == EPIPE) {
    const timespec no_wait{};
    sigtimedwait(&pipe_only, nullptr, &no_wait);
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  errno = write_errno;
  return written;
}

// O_RDONLY, O_WRONLY or O_RDWR, or -1 for a descriptor that is not open.
int AccessMode(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  return flags < 0 ? -1 : (flags & O_ACCMODE);
}

// The caller on a pair of inherited descriptors: the standard streams, or one
// descriptor (a socket or a terminal) used both ways.
class DescriptorLine final : public Line {
 public:
  DescriptorLine(std::vector<SavedDescriptor> saved, int read_fd, int write_fd, bool standard_streams)
      : saved_(std::move(saved)),
        read_fd_(read_fd),
        write_fd_(write_fd),
        standard_streams_(standard_streams),
        socket_(IsSocket(write_fd)) {}
  ~DescriptorLine() override { Release(); }
  DescriptorLine(const DescriptorLine&) = delete;
  DescriptorLine& operator=(const DescriptorLine&) = delete;

  Result Receive(std::span<std::uint8_t> into) override {
    if (released_) return {Status::Closed, 0};
    ssize_t got = 0;
    do {
      got = read(read_fd_, into.data(), into.size());
    } while (got < 0 && errno == EINTR);
    if (got > 0) return {Status::Ok, static_cast<std::size_t>(got)};
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return {Status::WouldBlock, 0};
    return {Status::Closed, 0};  // end of file, EIO from a hung-up terminal, ECONNRESET, ...
  }

  Result Send(std::span<const std::uint8_t> bytes) override {
    if (released_) return {Status::Closed, 0};
    ssize_t sent = 0;
    do {
      // A peer that is gone is carrier lost, never SIGPIPE.
      sent = socket_ ? send(write_fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) : WriteWithoutSigpipe(write_fd_, bytes);
    } while (sent < 0 && errno == EINTR);
    if (sent >= 0) return {Status::Ok, static_cast<std::size_t>(sent)};
    if (errno == EAGAIN || errno == EWOULDBLOCK) return {Status::WouldBlock, 0};
    return {Status::Closed, 0};  // EPIPE, EIO, ECONNRESET, ...
  }

  int ReceiveHandle() const override { return released_ ? -1 : read_fd_; }
  int SendHandle() const override { return released_ ? -1 : write_fd_; }

  void HangUp() override {
    if (released_) return;
    if (socket_) shutdown(write_fd_, SHUT_RDWR);
    Release();
    if (standard_streams_) {
      // The numbers 0 and 1 stay taken (by /dev/null), so nothing opened
      // later can land on them and be mistaken for the caller.
      const int null_fd = open("/dev/null", O_RDWR | O_CLOEXEC);
      if (null_fd >= 0) {
        dup2(null_fd, read_fd_);
        dup2(null_fd, write_fd_);
        close(null_fd);
      }
    } else {
      close(read_fd_);
    }
  }

 private:
  // Last taken over, first given back: when both streams are one terminal
  // the second saved mode is the raw one and the first the original.
  void Release() {
    if (released_) return;
    released_ = true;
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) GiveBack(*it);
  }

  std::vector<SavedDescriptor> saved_;
  int read_fd_ = -1;
  int write_fd_ = -1;
  bool standard_streams_ = false;
  bool socket_ = false;
  bool released_ = false;
};

bool StandardStreamsUsable() {
  const int in_mode = AccessMode(STDIN_FILENO);
  const int out_mode = AccessMode(STDOUT_FILENO);
  return in_mode >= 0 && in_mode != O_WRONLY && out_mode >= 0 && out_mode != O_RDONLY;
}

// One descriptor carries both directions, so it must be open for both.
bool DescriptorUsable(int fd) { return fd >= 0 && AccessMode(fd) == O_RDWR; }

std::unique_ptr<Line> OpenStandardStreams() {
  if (!StandardStreamsUsable()) return nullptr;
  std::vector<SavedDescriptor> saved;
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO}) {
    std::optional<SavedDescriptor> taken = TakeOver(fd);
    if (!taken) {
      for (auto it = saved.rbegin(); it != saved.rend(); ++it) GiveBack(*it);
      return nullptr;
    }
    saved.push_back(*taken);
  }
  return std::make_unique<DescriptorLine>(std::move(saved), STDIN_FILENO, STDOUT_FILENO, true);
}

std::unique_ptr<Line> OpenDescriptor(int fd) {
  if (!DescriptorUsable(fd)) return nullptr;
  std::optional<SavedDescriptor> taken = TakeOver(fd);
  if (!taken) return nullptr;
  return std::make_unique<DescriptorLine>(std::vector<SavedDescriptor>{*taken}, fd, fd, false);
}

std::optional<int> DescriptorNumber(std::string_view digits) {
  int fd = -1;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), fd);
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || fd < 0) return std::nullopt;
  return fd;
}

}  // namespace

LineSetting LineSettingFor(const Environment& environment, int port) {
  return NamedLineSetting(environment, port).value_or(LineSetting{});
}

LineSetting PortLineSetting(const Environment& environment, int port,
                            const std::optional<LineSetting>& from_drop_file) {
  if (std::optional<LineSetting> named = NamedLineSetting(environment, port)) return *named;
  return from_drop_file.value_or(LineSetting{});
}

bool LineIsThere(const LineSetting& setting) {
  switch (setting.kind) {
    case LineSetting::Kind::StandardStreams:
      return StandardStreamsUsable();
    case LineSetting::Kind::Descriptor:
      return DescriptorUsable(setting.fd);
    case LineSetting::Kind::None:
    case LineSetting::Kind::NotAvailable:
      break;
  }
  return false;
}

std::optional<LineSetting> NamedLineSetting(const Environment& environment, int port) {
  const std::optional<std::string> value = environment.Get("FOSSIL_COM" + std::to_string(port + 1));
  if (!value || value->empty()) return std::nullopt;
  LineSetting setting;
  const std::string lower = AsciiLower(*value);
  if (lower == "stdio") return setting;
  if (lower == "none") {
    setting.kind = LineSetting::Kind::None;
  } else if (const std::optional<int> fd = lower.starts_with("fd:") ? DescriptorNumber(std::string_view(lower).substr(3))
                                                                     : std::nullopt) {
    setting.kind = LineSetting::Kind::Descriptor;
    setting.fd = *fd;
  } else {
    setting.kind = LineSetting::Kind::NotAvailable;
  }
  return setting;
}

std::unique_ptr<Line> OpenLine(const LineSetting& setting) {
  switch (setting.kind) {
    case LineSetting::Kind::StandardStreams:
      return OpenStandardStreams();
    case LineSetting::Kind::Descriptor:
      return OpenDescriptor(setting.fd);
    case LineSetting::Kind::None:
    case LineSetting::Kind::NotAvailable:
      break;
  }
  return nullptr;
}

}  // namespace fizz
