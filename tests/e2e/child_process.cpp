/*
 * Runs a program in a child process and talks to it over two pipes. The constructor forks,
 * redirects the standard streams and calls execve; Send writes to one pipe, and ReadSome collects
 * the other into output_ for ReadUntil and WaitForExit. status_ is shared by them all: it is
 * filled when waitpid has reaped the child, and from then on nothing signals or waits for that PID
 * again. The end of the output, not the exit itself, is what makes WaitForExit start asking for
 * the status.
 */
#include "e2e/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fstream>
#include <stdexcept>

extern char** environ;

namespace fizz::testing {
namespace {

// Settings that would change how the door runs; a test names the ones it wants.
constexpr std::string_view kDoorSettings[] = {
    "FOSSIL_COM1", "FOSSIL_COM2", "FOSSIL_COM3", "FOSSIL_COM4", "OUTBUFF",
    "RASEM",       "KV_DEBUG",    "RA",          "QUICK",       "BBSNAME",     "LOCAL_CONSOLE",
    "BBSDEV_DRP",
};

// The '=' right after the name keeps one name from matching a longer one: "RA=." is a setting
// through RA, while "RANDOM=1" is none.
bool IsDoorSetting(std::string_view entry) {
  for (std::string_view name : kDoorSettings) {
    if (entry.size() > name.size() && entry.substr(0, name.size()) == name &&
        entry[name.size()] == '=') {
      return true;
    }
  }
  return false;
}

std::vector<std::string> ChildEnvironment(const std::map<std::string, std::string>& settings) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (!IsDoorSetting(*entry)) entries.emplace_back(*entry);
  }
  for (const auto& [name, value] : settings) entries.push_back(name + "=" + value);
  return entries;
}

// The pointers lead into the strings themselves, so the vector passed in must stay alive and
// unchanged until execve. The closing null is how execve finds the end.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

ChildProcess::ChildProcess(const std::filesystem::path& dir,
                           const std::vector<std::string>& arguments,
                           const std::map<std::string, std::string>& settings,
                           const ChildStreams& streams) {
  // A child that ends before reading all its keys must not kill the test.
  signal(SIGPIPE, SIG_IGN);

  // Everything that allocates is built before fork, so the child has only system calls left to
  // make before execve.
  std::vector<std::string> argv_strings = arguments;
  std::vector<std::string> env_strings = ChildEnvironment(settings);
  std::vector<char*> argv = Pointers(argv_strings);
  std::vector<char*> envp = Pointers(env_strings);
  std::string dir_string = dir.string();

  int to_child[2];
  int from_child[2];
  if (pipe(to_child) != 0 || pipe(from_child) != 0) throw std::runtime_error("pipe failed");

  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    // With one descriptor given for both streams the pipes end up with no user in the child, so
    // the test reads an immediate end of output.
    dup2(streams.standard_streams >= 0 ? streams.standard_streams : to_child[0], 0);
    dup2(streams.standard_streams >= 0 ? streams.standard_streams : from_child[1], 1);
    if (streams.standard_error >= 0) dup2(streams.standard_error, 2);
    // A child still holding to_child[1] would never see the end of its own input.
    close(to_child[0]);
    close(to_child[1]);
    close(from_child[0]);
    close(from_child[1]);
    // Clears close-on-exec in the child's copy only; the test's descriptors keep their flags.
    for (const int fd : streams.inherited) fcntl(fd, F_SETFD, 0);
    if (chdir(dir_string.c_str()) == 0) execve(argv[0], argv.data(), envp.data());
    // _exit leaves the test's buffered output and exit handlers alone, which the child holds
    // copies of.
    _exit(127);
  }
  close(to_child[0]);
  close(from_child[1]);
  input_fd_ = to_child[1];
  output_fd_ = from_child[0];
}

ChildProcess::~ChildProcess() {
  CloseInput();
  if (!status_) Kill();
  if (output_fd_ >= 0) close(output_fd_);
}

void ChildProcess::Send(std::string_view bytes) {
  while (input_fd_ >= 0 && !bytes.empty()) {
    // A pipe may take only part of the bytes, so the rest goes round again.
    ssize_t wrote = write(input_fd_, bytes.data(), bytes.size());
    if (wrote < 0) {
      if (errno == EINTR) continue;
      return;  // the child has gone; its exit status tells the rest
    }
    bytes.remove_prefix(static_cast<std::size_t>(wrote));
  }
}

void ChildProcess::CloseInput() {
  if (input_fd_ >= 0) close(input_fd_);
  input_fd_ = -1;
}

bool ChildProcess::ReadSome(int timeout_ms) {
  if (output_fd_ < 0) return false;
  pollfd fd{output_fd_, POLLIN, 0};
  int ready = poll(&fd, 1, timeout_ms);
  // A timeout or interrupted poll is not the end, so the answer stays true.
  if (ready <= 0) return true;
  char buffer[4096];
  ssize_t got = read(output_fd_, buffer, sizeof buffer);
  if (got > 0) {
    output_.append(buffer, static_cast<std::size_t>(got));
    return true;
  }
  if (got < 0 && errno == EINTR) return true;
  close(output_fd_);
  output_fd_ = -1;
  return false;
}

bool ChildProcess::ReadUntil(const std::function<bool()>& done,
                             std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || !ReadSome(static_cast<int>(left.count()))) return done();
  }
  return true;
}

std::optional<int> ChildProcess::WaitForExit(std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!status_) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      Kill();
      return std::nullopt;
    }
    // Waits 50 ms at most per turn: with 1200 ms left it asks for 50, with 30 left for 30.
    if (!ReadSome(static_cast<int>(std::min<std::int64_t>(left.count(), 50)))) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
      // Once the output is closed ReadSome returns at once, and without this pause the loop would
      // spin.
      if (!status_) usleep(10'000);
    }
  }
  if (!WIFEXITED(*status_)) return std::nullopt;
  return WEXITSTATUS(*status_);
}

bool ChildProcess::Ended() {
  int status = 0;
  if (!status_ && waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
  return status_.has_value();
}

void ChildProcess::Signal(int number) {
  if (pid_ > 0 && !status_) kill(pid_, number);
}

void ChildProcess::Kill() {
  if (pid_ <= 0 || status_) return;
  kill(pid_, SIGKILL);
  // SIGKILL cannot be caught, so this wait without a time limit comes back.
  int status = 0;
  waitpid(pid_, &status, 0);
  status_ = status;
}

long long ProcField(int pid, const std::string& file, const std::string& name) {
  std::ifstream lines("/proc/" + std::to_string(pid) + "/" + file);
  for (std::string line; std::getline(lines, line);) {
    // For "VmRSS:   1234 kB" stoll skips the blanks and stops at the unit, giving 1234.
    if (line.starts_with(name + ":")) return std::stoll(line.substr(name.size() + 1));
  }
  return 0;
}

}  // namespace fizz::testing
