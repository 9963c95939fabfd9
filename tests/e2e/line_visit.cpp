/*
 * Puts a test caller on one end of a line and the real door on the other. The LineVisit
 * constructor makes both ends for the kind asked, tells the door about its end through inherited
 * descriptors, the environment or the command line, and starts it. Only then does it wrap the
 * caller's end in a Caller, with a telnet client where the line speaks telnet. TCP runs the other
 * way round: the door dials the Listener, so the caller's end exists only after the door has
 * started.
 */
#include "e2e/line_visit.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace fizz::testing {

namespace {

void CloseOnExec(int fd) { fcntl(fd, F_SETFD, FD_CLOEXEC); }

}  // namespace

Listener::Listener() {
  fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  // The address left sin_port at 0, so bind picks a free port and getsockname reads back which
  // one.
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(fd, 1) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    ADD_FAILURE() << "no listener";
  }
  port = ntohs(address.sin_port);
}

Listener::~Listener() { close(fd); }

int Listener::Accept() const {
  pollfd watched{fd, POLLIN, 0};
  // A timeout (0) and a poll error (-1) both end as -1, so a door that does not connect cannot
  // block the test in accept4.
  if (poll(&watched, 1, 15'000) != 1) return -1;
  return accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
}

std::string KindName(Kind kind) {
  switch (kind) {
    case Kind::SocketPairRaw: return "SocketPairRaw";
    case Kind::SocketPairTelnet: return "SocketPairTelnet";
    case Kind::StandardStreamsSocket: return "StandardStreamsSocket";
    case Kind::LoopbackTcp: return "LoopbackTcp";
    case Kind::PtyAsSerialPort: return "PtyAsSerialPort";
  }
  return "";
}

bool SpeaksTelnet(Kind kind) { return kind == Kind::SocketPairTelnet || kind == Kind::StandardStreamsSocket; }

LineVisit::LineVisit(Kind kind, const CallerTerminal& terminal) : kind_(kind) {
  game_.dir.Write("DOOR.SYS", DoorSys("COM1:"));
  // A copy, so the line's own FOSSIL_COM1 set below replaces one the terminal's settings may
  // carry.
  std::map<std::string, std::string> settings = terminal.settings;
  std::vector<std::string> arguments = {FIZZWELL_BINARY, "fizzwell.cfg"};
  ChildStreams streams;
  int caller_fd = -1;
  int door_fd = -1;
  switch (kind) {
    case Kind::SocketPairRaw:
    case Kind::SocketPairTelnet:
    case Kind::StandardStreamsSocket: {
      int fds[2];
      EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
      caller_fd = fds[0];
      door_fd = fds[1];
      if (kind == Kind::StandardStreamsSocket) {
        streams.standard_streams = door_fd;
      } else {
        streams.inherited.push_back(door_fd);
        // The value carries this process's descriptor number: with door_fd 7 it is "raw:fd:7" or,
        // for telnet, "fd:7".
        settings["FOSSIL_COM1"] = (kind == Kind::SocketPairRaw ? "raw:fd:" : "fd:") + std::to_string(door_fd);
      }
      break;
    }
    case Kind::LoopbackTcp:
      // The command line wins over the environment.
      settings["FOSSIL_COM1"] = "none";
      arguments.push_back("--line");
      arguments.push_back("COM1=tcp:127.0.0.1:" + std::to_string(listener_.port));
      break;
    case Kind::PtyAsSerialPort: {
      char name[256] = {};
      EXPECT_EQ(openpty(&caller_fd, &terminal_, name, nullptr, nullptr), 0);
      // openpty leaves both descriptors inheritable, so the flag is set by hand.
      CloseOnExec(caller_fd);
      // The door opens the pty by its name, as a serial device. The test
      // holds it open too, or the caller's side would read as hung up
      // before the door is there.
      CloseOnExec(terminal_);
      settings["FOSSIL_COM1"] = name;
      break;
    }
  }
  door_ = std::make_unique<ChildProcess>(game_.dir.path(), arguments, settings, streams);
  // While this copy stayed open, the caller's end would not read end of file when the door exits.
  if (door_fd >= 0) close(door_fd);
  if (kind == Kind::LoopbackTcp) caller_fd = listener_.Accept();
  std::unique_ptr<TelnetClient> telnet;
  if (SpeaksTelnet(kind)) telnet = std::make_unique<TelnetClient>(terminal.terminal_type);
  caller_ = std::make_unique<Caller>(caller_fd, std::move(telnet), terminal.reads, terminal.answers_reports);
  if (caller_->Telnet() != nullptr) {
    opening_ = caller_->Telnet()->Opening();
    caller_->SendRaw(opening_);
  }
}

LineVisit::~LineVisit() {
  if (terminal_ >= 0) close(terminal_);
}

std::string LineVisit::Enter() const {
  // The explicit length keeps the NUL; built from the bare literal, the string would stop after
  // the CR.
  if (SpeaksTelnet(kind_)) return std::string("\r\0", 2);
  return kind_ == Kind::PtyAsSerialPort ? "\r" : "\r\n";
}

}  // namespace fizz::testing
