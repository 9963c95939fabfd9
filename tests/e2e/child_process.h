#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fizz::testing {

// What the child gets besides its arguments and settings: by default its
// standard input and output on pipes to the test; or one descriptor (a
// caller's line) as both; and descriptors it inherits under their numbers.
struct ChildStreams {
  int standard_streams = -1;
  std::vector<int> inherited;
  int standard_error = -1;  // else the test's own
};

// A program run in a directory with its standard input and output on pipes;
// standard error stays the test's unless given, so sanitizer reports show in
// the log.
// The environment is the test's own without the door's settings, plus the
// given ones. A child still running when the object goes is killed.
class ChildProcess {
 public:
  ChildProcess(const std::filesystem::path& dir, const std::vector<std::string>& arguments,
               const std::map<std::string, std::string>& settings = {}, const ChildStreams& streams = {});
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  void Send(std::string_view bytes);
  void CloseInput();
  void Signal(int number);  // sent to the child while it runs

  // Reads output until done() holds (it is asked after every read), the
  // output ends, or the time runs out; answers done().
  bool ReadUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);
  // Reads all output and waits for the end; nothing when the time ran out
  // (the child is then killed) or it ended by a signal.
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout);

  // True once the child has ended (it is then reaped, so signalling it can
  // never reach another process that took its PID).
  bool Ended();

  const std::string& Output() const { return output_; }
  // Takes what the child has written so far without waiting, so a child whose
  // standard output is not read otherwise never blocks on it.
  void ReadAvailable() { ReadSome(0); }
  int Pid() const { return pid_; }

 private:
  bool ReadSome(int timeout_ms);  // false at the end of the output
  void Kill();

  int pid_ = -1;
  int input_fd_ = -1;
  int output_fd_ = -1;
  std::string output_;
  std::optional<int> status_;
};

// A figure the kernel keeps for a running process: the number after "name:"
// in /proc/PID/file (status, io); 0 when there is none.
long long ProcField(int pid, const std::string& file, const std::string& name);

}  // namespace fizz::testing
