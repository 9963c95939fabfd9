// The real door with its caller on each kind of line a BBS hands over: a
// socket pair (raw and telnet), the standard streams as a socket, a loopback
// TCP connection the door makes, and a pty standing in for a serial port.
// The caller's screen is read through the BBS client screen model.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/caller.h"
#include "e2e/child_process.h"
#include "e2e/visit.h"

namespace fizz::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const std::string kAnsiQuestion = "Do you have ANSI.SYS installed [Y/N] ?";
const std::string kAnyKey = "Press [ANY KEY] to continue..";
const std::string kFarewell = "- Thanks for using The Fizzwell Stand -";

void CloseOnExec(int fd) { fcntl(fd, F_SETFD, FD_CLOEXEC); }

// A test-side listener on 127.0.0.1 at a port of the system's choosing.
struct Listener {
  Listener() {
    fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(fd, 1) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
      ADD_FAILURE() << "no listener";
    }
    port = ntohs(address.sin_port);
  }
  ~Listener() { close(fd); }
  // The door's connection, once it has made it.
  int Accept() const {
    pollfd watched{fd, POLLIN, 0};
    if (poll(&watched, 1, 15'000) != 1) return -1;
    return accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
  }
  int fd = -1;
  int port = 0;
};

// One way of putting the caller on the door's line.
enum class Kind { SocketPairRaw, SocketPairTelnet, StandardStreamsSocket, LoopbackTcp, PtyAsSerialPort };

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

// What a real client sends first: DO and WILL ENCRYPT (refused), DO
// SUPPRESS-GO-AHEAD, WILL TERMINAL-TYPE, WILL NAWS.
const std::string kRealClientOpening = "\xFF\xFD\x26\xFF\xFB\x26\xFF\xFD\x03\xFF\xFB\x18\xFF\xFB\x1F";

// The door running with a caller on a line of the given kind.
class LineVisit {
 public:
  explicit LineVisit(Kind kind) : kind_(kind) {
    game_.dir.Write("DOOR.SYS", DoorSys("COM1:"));
    std::map<std::string, std::string> settings;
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
    if (door_fd >= 0) close(door_fd);
    if (kind == Kind::LoopbackTcp) caller_fd = listener_.Accept();
    std::unique_ptr<TelnetClient> telnet;
    if (SpeaksTelnet(kind)) telnet = std::make_unique<TelnetClient>("SyncTERM");
    const bool telnet_on = telnet != nullptr;
    caller_ = std::make_unique<Caller>(caller_fd, std::move(telnet));
    if (telnet_on) {
      opening_ = caller_->Telnet()->Opening();
      caller_->SendRaw(opening_);
    }
  }

  Caller& caller() { return *caller_; }
  ChildProcess& door() { return *door_; }
  const GameDir& game() const { return game_; }
  const std::string& opening() const { return opening_; }
  // How this line's terminal sends Enter.
  std::string Enter() const {
    if (SpeaksTelnet(kind_)) return std::string("\r\0", 2);
    return kind_ == Kind::PtyAsSerialPort ? "\r" : "\r\n";
  }

  bool WaitFor(const std::string& text) { return caller_->WaitFor(text, *door_); }

  ~LineVisit() {
    if (terminal_ >= 0) close(terminal_);
  }

 private:
  int terminal_ = -1;
  Kind kind_;
  GameDir game_;
  Listener listener_;
  std::unique_ptr<ChildProcess> door_;
  std::unique_ptr<Caller> caller_;
  std::string opening_;
};

class PlayOnEveryLine : public ::testing::TestWithParam<Kind> {};

TEST_P(PlayOnEveryLine, TheCallerSeesTheQuestionTheTitleAndTheMenuAndLeaves) {
  LineVisit visit(GetParam());
  Caller& caller = visit.caller();
  if (SpeaksTelnet(GetParam())) {
    EXPECT_EQ(visit.opening(), kRealClientOpening);
  }

  ASSERT_TRUE(visit.WaitFor(kAnsiQuestion)) << caller.Screen();
  EXPECT_TRUE(caller.Shows("[Must have ANSI color for this game]")) << caller.Screen();
  caller.Type("Y" + visit.Enter());
  ASSERT_TRUE(visit.WaitFor(kAnyKey)) << caller.Screen();
  EXPECT_TRUE(caller.Shows("v1.1")) << caller.Screen();
  caller.Type(" ");
  ASSERT_TRUE(visit.WaitFor("Your choice:")) << caller.Screen();
  EXPECT_TRUE(caller.Shows("- Main Menu -")) << caller.Screen();
  caller.Type("4");
  ASSERT_TRUE(visit.WaitFor(kFarewell)) << caller.Screen();

  const std::optional<int> code = visit.door().WaitForExit(30s);
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, 0);
  // Not one byte of the protocol reached the caller's screen as text.
  EXPECT_EQ(caller.Received().find('\xFF'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Lines, PlayOnEveryLine,
                         ::testing::Values(Kind::SocketPairRaw, Kind::SocketPairTelnet, Kind::StandardStreamsSocket,
                                           Kind::LoopbackTcp, Kind::PtyAsSerialPort),
                         [](const auto& info) { return KindName(info.param); });

TEST(CommandLine, HelpListsTheLineOptions) {
  GameDir game;
  ChildProcess door(game.dir.path(), {FIZZWELL_BINARY, "--help"});
  const std::optional<int> code = door.WaitForExit(30s);
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, 0);
  for (const char* text : {"--line COMn=SPEC", "stdio", "fd:N", "tcp:HOST:PORT", "/dev/ttyS0", "none", "telnet:",
                           "raw:"}) {
    EXPECT_NE(door.Output().find(text), std::string::npos) << text << " missing in\n" << door.Output();
  }
  EXPECT_FALSE(game.dir.Exists("PROG_ERR.LOG"));
}

// The caller at the ANSI question, then gone: the door must see it within a
// second, on every kind of line, and leave with the carrier's code and record.
void Drop(Kind kind, Caller& caller) {
  if (kind == Kind::LoopbackTcp) {
    const linger reset{1, 0};  // close with a reset, as a dropped connection ends
    setsockopt(caller.Fd(), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
  }
  caller.Hangs();
}

class CarrierOnEveryLine : public ::testing::TestWithParam<Kind> {};

TEST_P(CarrierOnEveryLine, TheCallerGoingIsCarrierLostWithinASecond) {
  LineVisit visit(GetParam());
  ASSERT_TRUE(visit.WaitFor(kAnsiQuestion)) << visit.caller().Screen();
  const auto dropped = Clock::now();
  Drop(GetParam(), visit.caller());
  const std::optional<int> code = visit.door().WaitForExit(30s);
  // Noticed within 1 s, then the reason's 1 s pause.
  EXPECT_LT(Clock::now() - dropped, 2500ms);
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, 1);
  const std::vector<std::string> log = SplitDosLines(visit.game().dir.Read("PROG_ERR.LOG"));
  ASSERT_EQ(log.size(), 4u) << visit.game().dir.Read("PROG_ERR.LOG");
  EXPECT_EQ(log[1], "Program Termination");
  EXPECT_EQ(log[3], "Carrier Lost");
}

INSTANTIATE_TEST_SUITE_P(Lines, CarrierOnEveryLine,
                         ::testing::Values(Kind::SocketPairRaw, Kind::SocketPairTelnet, Kind::StandardStreamsSocket,
                                           Kind::LoopbackTcp, Kind::PtyAsSerialPort),
                         [](const auto& info) { return KindName(info.param); });

// The BBS ending the door (SIGTERM) while the caller is still there: the
// caller reads why before the line closes, and the end is the forced one.
TEST(TerminateOnALine, TheCallerReadsWhyTheDoorEnds) {
  LineVisit visit(Kind::SocketPairRaw);
  Caller& caller = visit.caller();
  ASSERT_TRUE(visit.WaitFor(kAnsiQuestion)) << caller.Screen();
  caller.Type("Y" + visit.Enter());
  ASSERT_TRUE(visit.WaitFor(kAnyKey)) << caller.Screen();

  visit.door().Signal(SIGTERM);
  EXPECT_TRUE(visit.WaitFor("RAXIT Semaphore forced Exit")) << caller.Screen();
  const std::optional<int> code = visit.door().WaitForExit(30s);
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, 8);
}

// Standard input at its end, as a BBS's pipe is when the caller has gone.
TEST(CarrierOnPipes, EndOfStandardInputIsCarrierLost) {
  GameDir game;
  game.dir.Write("DOOR.SYS", DoorSys("COM1:"));
  Visit visit(game, {"fizzwell.cfg"});
  ASSERT_TRUE(visit.WaitFor(kAnsiQuestion)) << visit.Screen();
  const std::optional<int> code = visit.Finish();
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, 1);
  EXPECT_NE(game.dir.Read("PROG_ERR.LOG").find("\r\nCarrier Lost\r\n"), std::string::npos);
}

std::size_t PeakMemoryKb(int pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("VmHWM:")) return std::stoul(line.substr(6));
  }
  return 0;
}

// Whatever a caller's client sends, the door goes on and still answers:
// every byte value raw on the wire, broken and endless telnet sequences, an
// IAC cut at a write's edge, and a 1 MB paste; memory stays bounded.
TEST(BadInputOnTheLine, NoCrashNoHangAndTheDoorStillAnswers) {
  LineVisit visit(Kind::SocketPairTelnet);
  Caller& caller = visit.caller();
  ASSERT_TRUE(visit.WaitFor(kAnsiQuestion)) << caller.Screen();
  caller.Type("Y" + visit.Enter());
  ASSERT_TRUE(visit.WaitFor(kAnyKey)) << caller.Screen();
  caller.Type(" ");
  ASSERT_TRUE(visit.WaitFor("Your choice:")) << caller.Screen();
  const std::size_t before_kb = PeakMemoryKb(visit.door().Pid());

  std::string every_byte;
  for (int b = 0; b < 256; ++b) {
    if (b != 3 && b != '4') every_byte.push_back(static_cast<char>(b));  // no Ctrl-C, no quitting
  }
  caller.Flood(every_byte, visit.door());
  caller.Flood("\xFF\xFA\x18" + std::string(100'000, 'q'), visit.door());  // a subnegotiation without end
  caller.Flood("\xFF\xF0\xFF\xFF\xFF\xFE\xFF", visit.door());            // an IAC at the edge of a write
  caller.Flood("\x01\xFF\xFF\xFF\xF0", visit.door());
  caller.Flood(std::string(1 << 20, 'x'), visit.door());
  // The door works through what it was sent (a bell for each refused key).
  ASSERT_TRUE(caller.WaitForQuiet(visit.door(), 1s, 240s));
  const std::size_t after_kb = PeakMemoryKb(visit.door().Pid());

  caller.Type("\x03");
  ASSERT_TRUE(visit.WaitFor("Quick Exit has been activated..")) << caller.Screen();
  const std::optional<int> code = visit.door().WaitForExit(30s);
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, 0);
  EXPECT_LT(after_kb, before_kb + 16 * 1024) << before_kb << " kB before, " << after_kb << " kB after";
}

}  // namespace
}  // namespace fizz::testing
