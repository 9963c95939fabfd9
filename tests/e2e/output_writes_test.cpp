// How many write calls the door spends on a large screen file: the caller's
// line and the local output stream are sockets that keep each write as one
// record, so the test counts the door's writes as it reads them.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "e2e/visit.h"

namespace fizz::testing {
namespace {

using Steady = std::chrono::steady_clock;

// What one end of a record socket has received, and in how many writes.
struct Received {
  std::string bytes;
  int writes = 0;
};

// Reads every record waiting on fd, then waits up to timeout_ms for more;
// false once the door has closed its end.
bool ReadRecords(int fd, Received& into, int timeout_ms) {
  std::vector<char> record(256 * 1024);
  pollfd watched{fd, POLLIN, 0};
  if (poll(&watched, 1, timeout_ms) != 1) return true;
  const ssize_t got = recv(fd, record.data(), record.size(), MSG_DONTWAIT);
  if (got <= 0) return got < 0;
  into.bytes.append(record.data(), static_cast<std::size_t>(got));
  ++into.writes;
  return true;
}

// A screen file of 100 KB: coloured lines, the last one a marker.
std::string LargeScreenFile() {
  std::string file;
  for (int line = 0; file.size() < 100 * 1024; ++line) {
    file += "\x1b[1;3" + std::to_string(line % 8) + "m" + std::string(90, static_cast<char>('a' + line % 26)) + "\r\n";
  }
  return file + "END OF THE SCREEN FILE\r\n";
}

class DoorOnRecordSockets {
 public:
  explicit DoorOnRecordSockets(const GameDir& game) {
    int caller[2];
    int local[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET, 0, caller) != 0 || socketpair(AF_UNIX, SOCK_SEQPACKET, 0, local) != 0) {
      ADD_FAILURE() << "socketpair";
      return;
    }
    const std::string dir = game.dir.path().string();
    pid_ = fork();
    if (pid_ == 0) {
      const int null_fd = open("/dev/null", O_RDONLY);
      dup2(null_fd, 0);
      dup2(local[1], 1);
      dup2(caller[1], 3);
      setenv("FOSSIL_COM1", "fd:3", 1);
      if (chdir(dir.c_str()) == 0) execl(FIZZWELL_BINARY, FIZZWELL_BINARY, "fizzwell.cfg", nullptr);
      _exit(127);
    }
    close(caller[1]);
    close(local[1]);
    caller_fd_ = caller[0];
    local_fd_ = local[0];
  }
  ~DoorOnRecordSockets() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(caller_fd_);
    close(local_fd_);
  }
  DoorOnRecordSockets(const DoorOnRecordSockets&) = delete;
  DoorOnRecordSockets& operator=(const DoorOnRecordSockets&) = delete;

  // Reads both sides until both have seen text and then 300 ms have passed
  // with nothing new; false after 15 s.
  bool ReadPast(const std::string& text) {
    const Steady::time_point deadline = Steady::now() + std::chrono::seconds(15);
    while (caller.bytes.find(text) == std::string::npos || local.bytes.find(text) == std::string::npos) {
      if (Steady::now() > deadline) return false;
      ReadRecords(caller_fd_, caller, 10);
      ReadRecords(local_fd_, local, 0);
    }
    seen_at = Steady::now();
    for (int quiet = 0; quiet < 30;) {
      const std::size_t before = caller.bytes.size() + local.bytes.size();
      ReadRecords(caller_fd_, caller, 10);
      ReadRecords(local_fd_, local, 0);
      quiet = caller.bytes.size() + local.bytes.size() == before ? quiet + 1 : 0;
    }
    return true;
  }

  void CallerTypes(const std::string& keys) const { ASSERT_EQ(send(caller_fd_, keys.data(), keys.size(), 0), static_cast<ssize_t>(keys.size())); }

  Received caller;
  Received local;
  Steady::time_point seen_at{};  // when both sides had the text

 private:
  int pid_ = -1;
  int caller_fd_ = -1;
  int local_fd_ = -1;
};

// At most one write per 4 KB, plus one per interval in which the door held
// output back while it kept streaming (output reaches both sides within that
// interval), plus the few prompts of the stretch.
TEST(OutputWrites, AScreenFileGoesOutInBlocksOnTheCallersLineAndTheLocalStream) {
  GameDir game;
  game.dir.Write("!FIZZ11a.ASC", LargeScreenFile());
  game.dir.Write("DOOR.SYS", DoorSys("COM1:"));
  DoorOnRecordSockets door(game);
  ASSERT_TRUE(door.ReadPast("[Y/N]"));
  const Received caller_before = door.caller;
  const Received local_before = door.local;
  const Steady::time_point start = Steady::now();
  door.CallerTypes("Y\r");
  ASSERT_TRUE(door.ReadPast("END OF THE SCREEN FILE"));
  const auto elapsed_ms = std::chrono::duration_cast<std::chrono::milliseconds>(door.seen_at - start).count();

  for (const auto& [name, side, before] : {std::tuple{"caller", &door.caller, &caller_before},
                                           std::tuple{"local", &door.local, &local_before}}) {
    SCOPED_TRACE(name);
    const std::size_t bytes = side->bytes.size() - before->bytes.size();
    const int writes = side->writes - before->writes;
    EXPECT_GE(bytes, 100u * 1024);
    EXPECT_LE(writes, static_cast<int>(bytes / 4096 + elapsed_ms / 10 + 4)) << bytes << " bytes in " << elapsed_ms << " ms";
  }
}

}  // namespace
}  // namespace fizz::testing
