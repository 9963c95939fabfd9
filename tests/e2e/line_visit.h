#pragma once

#include <map>
#include <memory>
#include <string>

#include "e2e/caller.h"
#include "e2e/child_process.h"
#include "support/game_dir.h"
#include "support/model_terminal.h"

namespace fizz::testing {

// A test-side listener on 127.0.0.1 at a port of the system's choosing.
struct Listener {
  Listener();
  ~Listener();
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;
  int Accept() const;  // the door's connection, once it has made it; -1 after 15 s
  int fd = -1;
  int port = 0;
};

// One way of putting the caller on the door's line.
enum class Kind { SocketPairRaw, SocketPairTelnet, StandardStreamsSocket, LoopbackTcp, PtyAsSerialPort };

std::string KindName(Kind kind);
bool SpeaksTelnet(Kind kind);

// The caller's terminal: its telnet terminal type (on the lines that speak
// telnet), what it reads, whether it answers cursor reports; and settings
// for the door beside the line's own.
struct CallerTerminal {
  std::string terminal_type = "SyncTERM";
  ModelTerminal::Reads reads = ModelTerminal::Reads::Cp437;
  bool answers_reports = true;
  std::map<std::string, std::string> settings;
};

// The door running with a caller on a line of the given kind, the caller's
// DOOR.SYS on COM1.
class LineVisit {
 public:
  explicit LineVisit(Kind kind, const CallerTerminal& terminal = {});
  ~LineVisit();
  LineVisit(const LineVisit&) = delete;
  LineVisit& operator=(const LineVisit&) = delete;

  Caller& caller() { return *caller_; }
  ChildProcess& door() { return *door_; }
  const GameDir& game() const { return game_; }
  const std::string& opening() const { return opening_; }  // the telnet client's first bytes
  std::string Enter() const;  // how this line's terminal sends Enter

  bool WaitFor(const std::string& text) { return caller_->WaitFor(text, *door_); }

 private:
  int terminal_ = -1;
  Kind kind_;
  GameDir game_;
  Listener listener_;
  std::unique_ptr<ChildProcess> door_;
  std::unique_ptr<Caller> caller_;
  std::string opening_;
};

}  // namespace fizz::testing
