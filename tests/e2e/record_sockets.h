#pragma once

#include <chrono>
#include <string>

#include "e2e/visit.h"

namespace fizz::testing {

// What one end of a record socket has received, and in how many writes.
struct Received {
  std::string bytes;
  int writes = 0;
  std::chrono::steady_clock::time_point last_at{};  // when the last record was read
};

// Where the caller is: on COM1 as fd:3, a record socket both ways, with the
// local output stream on standard output, a record socket too; or on the
// standard streams, their keys through a pipe and the door's writes to a
// record socket (no local stream then).
enum class CallerLine { RecordSocket, StandardStreams };

// The door with its output on sockets that keep each write as one record, so
// the door's write calls can be counted as they are read. The local keyboard
// gets nothing.
class DoorOnRecordSockets {
 public:
  explicit DoorOnRecordSockets(const GameDir& game, CallerLine line = CallerLine::RecordSocket);
  ~DoorOnRecordSockets();
  DoorOnRecordSockets(const DoorOnRecordSockets&) = delete;
  DoorOnRecordSockets& operator=(const DoorOnRecordSockets&) = delete;

  // Reads both sides until both have seen text and then 300 ms have passed
  // with nothing new; false after 15 s.
  bool ReadPast(const std::string& text);
  // Reads both sides until 300 ms pass with nothing new.
  void ReadUntilQuiet();
  void CallerTypes(std::string_view keys);
  // The keys all at once, on the standard streams: the door is stopped while
  // they are written, so it finds every one waiting when it runs on, however
  // the scheduler runs the two sides.
  void CallerPastes(std::string_view keys);
  int Pid() const { return pid_; }

  Received caller;
  Received local;
  std::chrono::steady_clock::time_point seen_at{};  // when both sides had the text

 private:
  // A record from each side, waiting for the caller's up to the given time.
  void ReadBoth(int caller_timeout_ms);
  void WriteKeys(std::string_view keys);

  int pid_ = -1;
  int caller_fd_ = -1;
  int local_fd_ = -1;
  int keys_fd_ = -1;  // the pipe to standard input, on the standard streams
};

}  // namespace fizz::testing
