#include "platform/line/descriptor_line.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace fizz {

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

bool Line::ReceivesOnSocket() const { return IsSocket(ReceiveHandle()); }

namespace {

// The caller on a pair of inherited descriptors: the standard streams, or one
// descriptor (a socket or a terminal) used both ways.
class DescriptorLine final : public Line {
 public:
  DescriptorLine(std::vector<SavedDescriptor> saved, int read_fd, int write_fd, Ownership ownership)
      : saved_(std::move(saved)),
        read_fd_(read_fd),
        write_fd_(write_fd),
        ownership_(ownership),
        socket_(IsSocket(write_fd)),
        receives_on_socket_(read_fd == write_fd ? socket_ : IsSocket(read_fd)) {}
  ~DescriptorLine() override {
    if (released_) return;  // the hang-up gave everything back and closed what it had to
    Release();
    if (ownership_ == Ownership::Own) close(read_fd_);
  }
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
      sent = socket_ ? send(write_fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL)
                     : write(write_fd_, bytes.data(), bytes.size());
    } while (sent < 0 && errno == EINTR);
    if (sent >= 0) return {Status::Ok, static_cast<std::size_t>(sent)};
    if (errno == EAGAIN || errno == EWOULDBLOCK) return {Status::WouldBlock, 0};
    return {Status::Closed, 0};  // EPIPE, EIO, ECONNRESET, ...
  }

  int ReceiveHandle() const override { return released_ ? -1 : read_fd_; }
  int SendHandle() const override { return released_ ? -1 : write_fd_; }
  bool ReceivesOnSocket() const override { return !released_ && receives_on_socket_; }

  void HangUp() override {
    if (released_) return;
    if (socket_) shutdown(write_fd_, SHUT_RDWR);
    Release();
    if (ownership_ == Ownership::StandardStreams) {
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
  Ownership ownership_ = Ownership::Inherited;
  bool socket_ = false;  // the send side is: send() with MSG_NOSIGNAL
  bool receives_on_socket_ = false;
  bool released_ = false;
};

}  // namespace

std::unique_ptr<Line> MakeDescriptorLine(std::vector<SavedDescriptor> saved, int read_fd, int write_fd,
                                         Ownership ownership) {
  return std::make_unique<DescriptorLine>(std::move(saved), read_fd, write_fd, ownership);
}

}  // namespace fizz
