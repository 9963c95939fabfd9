#include "platform/console/raw_console.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace fizz {

namespace {

constexpr int kStallLimitMs = 30000;
// The most output kept between two shows of the console: what a pipe holds.
constexpr std::size_t kFlushBytes = 65536;
constexpr std::size_t kReadBytes = 256;
// At most what a pipe takes in one piece once poll says it has room, so a
// write on a shared blocking descriptor never blocks.
constexpr std::size_t kWriteChunkBytes = PIPE_BUF;

// Waits until fd takes output; false when it did not within the stall limit.
bool WaitWritable(int fd) {
  pollfd entry{fd, POLLOUT, 0};
  for (;;) {
    const int ready = poll(&entry, 1, kStallLimitMs);
    if (ready > 0) return (entry.revents & POLLOUT) != 0;
    if (ready == 0) return false;
    if (errno != EINTR) return false;
  }
}

}  // namespace

StreamWriter::StreamWriter(int fd) : fd_(fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return;
  if (S_ISREG(st.st_mode)) {
    kind_ = Kind::File;
  } else if (S_ISSOCK(st.st_mode)) {
    kind_ = Kind::Socket;
  } else if (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode)) {
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    own_fd_ = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (own_fd_ >= 0) kind_ = Kind::OwnDescriptor;
  }
}

StreamWriter::~StreamWriter() {
  if (own_fd_ >= 0) close(own_fd_);
}

long StreamWriter::WriteSome(std::string_view bytes) {
  switch (kind_) {
    case Kind::File:
      return write(fd_, bytes.data(), bytes.size());
    case Kind::Socket:
      return send(fd_, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    case Kind::OwnDescriptor:
      return write(own_fd_, bytes.data(), bytes.size());
    case Kind::SharedDescriptor:
      break;
  }
  if (!WaitWritable(fd_)) {
    errno = ETIMEDOUT;
    return -1;
  }
  return write(fd_, bytes.data(), bytes.size() < kWriteChunkBytes ? bytes.size() : kWriteChunkBytes);
}

bool StreamWriter::WriteAll(std::string_view bytes) {
  while (!bytes.empty()) {
    const long written = WriteSome(bytes);
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
    if (!WaitWritable(fd_)) return false;
  }
  return true;
}

bool WriteAllBytes(int fd, std::string_view bytes) {
  StreamWriter writer(fd);
  return writer.WriteAll(bytes);
}

// A long stream goes out in blocks of just what a pipe holds, so each write
// is taken whole by a reader that keeps up, not cut short and finished by a
// second one.
void RawStreamView::Output(std::string_view bytes) {
  while (!failed_ && !bytes.empty()) {
    const std::size_t taken = std::min(bytes.size(), kFlushBytes - pending_.size());
    pending_.append(bytes.substr(0, taken));
    bytes.remove_prefix(taken);
    if (pending_.size() == kFlushBytes) Flush();
  }
}

void RawStreamView::Flush() {
  if (!failed_ && !pending_.empty()) failed_ = !writer_.WriteAll(pending_);
  pending_.clear();
}

RawKeyboard::~RawKeyboard() {
  if (terminal_mode_) tcsetattr(fd_, TCSANOW, &*terminal_mode_);
}

void RawKeyboard::TakeTerminal() {
  termios mode{};
  if (isatty(fd_) != 1 || tcgetattr(fd_, &mode) != 0) return;
  terminal_mode_ = mode;
  mode.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON);
  mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  tcsetattr(fd_, TCSANOW, &mode);
}

bool RawKeyboard::KeyPressed() {
  for (;;) {
    if (next_ == buffer_.size()) Fill();
    if (next_ == buffer_.size()) return false;
    const char next = buffer_[next_];
    const bool rest_of_enter = after_cr_ && (next == '\n' || next == '\0');
    after_cr_ = false;
    if (!rest_of_enter) return true;
    ++next_;
  }
}

std::uint8_t RawKeyboard::ReadKey() {
  if (!KeyPressed()) return 0;
  const char key = buffer_[next_++];
  after_cr_ = key == '\r';
  return static_cast<std::uint8_t>(key);
}

void RawKeyboard::Fill() {
  if (at_end_) return;
  pollfd entry{fd_, POLLIN, 0};
  if (poll(&entry, 1, 0) <= 0) return;
  if ((entry.revents & POLLNVAL) != 0) {
    at_end_ = true;
    return;
  }
  char bytes[kReadBytes];
  const ssize_t got = read(fd_, bytes, sizeof bytes);
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) return;
  if (got <= 0) {
    at_end_ = true;  // end of input, or input that cannot be read any more
    return;
  }
  buffer_.assign(bytes, static_cast<std::size_t>(got));
  next_ = 0;
}

}  // namespace fizz
