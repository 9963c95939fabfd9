// The least any program does for the benchmark's season: the caller's keys
// read, a reply written for each, the pauses between glasses slept, the
// high-score table replaced as a crash-safe save does it, and nothing of the
// game. Its CPU time is what this machine charges for the season's events
// alone, the floor the door's own figure stands on.
//   season_floor PLAN PAUSE_MS REPLY_BYTES
// PLAN is read a letter at a time on the standard streams:
//   k  wait for a key and read it     w  write a reply of REPLY_BYTES
//   p  wait PAUSE_MS for a key        s  save a table of 250 bytes
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool WaitForKey(int timeout_ms) {
  pollfd line{STDIN_FILENO, POLLIN, 0};
  return poll(&line, 1, timeout_ms) >= 0;
}

bool ReadKey() {
  char key[64];
  return WaitForKey(-1) && read(STDIN_FILENO, key, sizeof key) > 0;
}

bool WriteReply(const std::string& reply) {
  return write(STDOUT_FILENO, reply.data(), reply.size()) == static_cast<ssize_t>(reply.size());
}

// A temporary written and flushed, renamed over the table, and the
// directory flushed so that the rename itself survives a crash.
bool SaveTable() {
  const std::string table(250, '0');
  const int file = open("table.new", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (file < 0) return false;
  const bool written = write(file, table.data(), table.size()) == static_cast<ssize_t>(table.size()) &&
                       fsync(file) == 0;
  if (close(file) != 0 || !written || rename("table.new", "table") != 0) return false;
  const int dir = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return false;
  const bool flushed = fsync(dir) == 0;
  return close(dir) == 0 && flushed;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: season_floor PLAN PAUSE_MS REPLY_BYTES\n");
    return 2;
  }
  const std::string plan = argv[1];
  const int pause_ms = std::atoi(argv[2]);
  // Each reply ends its line, so the driver counts replies by their ends.
  const std::string reply = std::string(static_cast<std::size_t>(std::max(1, std::atoi(argv[3]) - 1)), 'x') + "\n";
  for (const char step : plan) {
    const bool done = step == 'k'   ? ReadKey()
                      : step == 'w' ? WriteReply(reply)
                      : step == 'p' ? WaitForKey(pause_ms)
                      : step == 's' ? SaveTable()
                                    : false;
    if (!done) {
      std::fprintf(stderr, "season_floor: step '%c' failed\n", step);
      return 1;
    }
  }
  return 0;
}
