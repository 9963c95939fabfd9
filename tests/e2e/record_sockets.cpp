/*
 * Runs the door as a child process and counts its writes, one for each record received. The
 * constructor joins the descriptors and forks; from then on typing keys and reading alternate on
 * the test's own thread. Output is taken in only while one of these calls runs, and it piles up in
 * the two Received members, so a test measures a step by comparing copies from before and after
 * it.
 */
#include "e2e/record_sockets.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <vector>

namespace fizz::testing {

namespace {

using Steady = std::chrono::steady_clock;

// Takes one record waiting on fd, waiting up to timeout_ms for it.
void ReadRecord(int fd, Received& into, int timeout_ms) {
  static std::vector<char> record(256 * 1024);
  pollfd watched{fd, POLLIN, 0};
  // poll skips a negative descriptor, so a visit without a local stream passes -1 here and returns
  // with nothing read.
  if (poll(&watched, 1, timeout_ms) != 1) return;
  const ssize_t got = recv(fd, record.data(), record.size(), MSG_DONTWAIT);
  if (got <= 0) return;
  into.bytes.append(record.data(), static_cast<std::size_t>(got));
  ++into.writes;
  into.last_at = Steady::now();
}

}  // namespace

DoorOnRecordSockets::DoorOnRecordSockets(const GameDir& game, Visit visit) : visit_(visit) {
  int caller[2];
  int local[2];
  int keys[2];
  if (socketpair(AF_UNIX, SOCK_SEQPACKET, 0, caller) != 0 || socketpair(AF_UNIX, SOCK_SEQPACKET, 0, local) != 0 ||
      pipe(keys) != 0) {
    throw std::runtime_error("socketpair failed");
  }
  const bool on_streams = visit == Visit::CallerOnStandardStreams;
  const std::string dir = game.dir.path().string();
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    if (on_streams) {
      dup2(keys[0], 0);
      dup2(caller[1], 1);
      unsetenv("FOSSIL_COM1");
    } else {
      const int null_fd = open("/dev/null", O_RDONLY);
      dup2(visit == Visit::Local ? local[1] : null_fd, 0);
      dup2(local[1], 1);
      // Descriptor 3 may still hold one of the sockets made above, and dup2 closes it, so this
      // comes after the copies to 0 and 1.
      dup2(caller[1], 3);
      setenv("FOSSIL_COM1", "fd:3", 1);
    }
    if (chdir(dir.c_str()) == 0) execl(FIZZWELL_BINARY, FIZZWELL_BINARY, "fizzwell.cfg", nullptr);
    _exit(127);
  }
  close(caller[1]);
  close(local[1]);
  close(keys[0]);
  caller_fd_ = caller[0];
  if (on_streams) {
    close(local[0]);
    keys_fd_ = keys[1];
  } else {
    local_fd_ = local[0];
    close(keys[1]);
  }
}

DoorOnRecordSockets::~DoorOnRecordSockets() {
  if (pid_ > 0) {
    // SIGKILL ends even a stopped door, and the wait leaves no zombie behind.
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  close(caller_fd_);
  if (local_fd_ >= 0) close(local_fd_);
  if (keys_fd_ >= 0) close(keys_fd_);
}

void DoorOnRecordSockets::ReadBoth(int caller_timeout_ms) {
  ReadRecord(caller_fd_, caller, caller_timeout_ms);
  ReadRecord(local_fd_, local, 0);
}

bool DoorOnRecordSockets::ReadPast(const std::string& text) {
  const Steady::time_point deadline = Steady::now() + std::chrono::seconds(15);
  const Received& shown = visit_ == Visit::Local ? local : caller;
  // The search covers everything received since the start, so a text that was already shown
  // matches at once.
  while (shown.bytes.find(text) == std::string::npos) {
    if (Steady::now() > deadline) return false;
    ReadBoth(10);
  }
  // Taken before the quiet wait, so those 300 ms stay out of a caller's timing.
  seen_at = Steady::now();
  ReadUntilQuiet();
  return true;
}

void DoorOnRecordSockets::ReadUntilQuiet() {
  // Thirty empty rounds of 10 ms make the 300 ms; a single new byte on either side starts the
  // count again.
  for (int quiet = 0; quiet < 30;) {
    const std::size_t before = caller.bytes.size() + local.bytes.size();
    ReadBoth(10);
    quiet = caller.bytes.size() + local.bytes.size() == before ? quiet + 1 : 0;
  }
}

// Into the pipe to the door's standard input, which holds 64 KB.
void DoorOnRecordSockets::WriteKeys(std::string_view keys) {
  while (!keys.empty()) {
    const ssize_t wrote = write(keys_fd_, keys.data(), keys.size());
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) throw std::runtime_error("write failed");
    keys.remove_prefix(static_cast<std::size_t>(wrote));
  }
}

void DoorOnRecordSockets::CallerPastes(std::string_view keys) {
  // Nothing drains the pipe while the door is stopped, so a longer paste would block the write for
  // good.
  if (keys_fd_ < 0 || keys.size() > 65536) throw std::runtime_error("a paste goes through the pipe, whole");
  kill(pid_, SIGSTOP);
  // Returns once the stop has taken effect, so no key is read early.
  waitpid(pid_, nullptr, WUNTRACED);
  WriteKeys(keys);
  kill(pid_, SIGCONT);
}

// One record per key, as a caller (or the sysop) types them; a read of fewer bytes than a
// record would lose the rest of it. While the line is full, what the door
// sends meanwhile is read.
void DoorOnRecordSockets::CallerTypes(std::string_view keys) {
  if (keys_fd_ >= 0) return WriteKeys(keys);
  const int keys_fd = visit_ == Visit::Local ? local_fd_ : caller_fd_;
  for (const char key : keys) {
    while (send(keys_fd, &key, 1, MSG_DONTWAIT) != 1) {
      if (errno != EAGAIN && errno != EWOULDBLOCK) throw std::runtime_error("send failed");
      // Emptying the door's output lets a door blocked on its own write get back to reading keys.
      ReadBoth(1);
    }
  }
}

}  // namespace fizz::testing
