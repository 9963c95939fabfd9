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

// The door with its local output stream on standard output and, for a game
// directory whose DOOR.SYS is on COM1, a caller on COM1 (fd:3), both sockets
// that keep each write as one record, so the door's write calls can be
// counted as they are read. The keys are the caller's; in a local visit
// (COM0) they are the local keyboard's, on standard input. With the caller
// on the standard streams instead, their keys come through a pipe to
// standard input and the door's writes go to the record socket on standard
// output; there is no local stream then.
class DoorOnRecordSockets {
 public:
  enum class Visit { CallerOnALine, Local, CallerOnStandardStreams };
  DoorOnRecordSockets(const GameDir& game, Visit visit);
  ~DoorOnRecordSockets();
  DoorOnRecordSockets(const DoorOnRecordSockets&) = delete;
  DoorOnRecordSockets& operator=(const DoorOnRecordSockets&) = delete;

  // Reads both sides until the one the visit is on (the caller's, or the
  // local stream in a local visit) has seen text and then 300 ms have passed
  // with nothing new; false after 15 s.
  bool ReadPast(const std::string& text);
  // Reads both sides until 300 ms pass with nothing new.
  void ReadUntilQuiet();
  void CallerTypes(std::string_view keys);
  // The keys all at once, with the caller on the standard streams: the door
  // is stopped while they are written, so it finds every one waiting when it
  // runs on, however the scheduler runs the two sides.
  void CallerPastes(std::string_view keys);
  int Pid() const { return pid_; }

  Received caller;
  Received local;
  std::chrono::steady_clock::time_point seen_at{};  // when both sides had the text

 private:
  // A record from each side, waiting for the caller's up to the given time.
  void ReadBoth(int caller_timeout_ms);
  void WriteKeys(std::string_view keys);

  Visit visit_;
  int pid_ = -1;
  int caller_fd_ = -1;
  int local_fd_ = -1;
  int keys_fd_ = -1;  // the pipe to standard input, with the caller on the standard streams
};

}  // namespace fizz::testing
