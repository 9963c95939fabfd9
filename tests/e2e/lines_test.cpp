// The real door with its caller on each kind of line a BBS hands over: a
// socket pair (raw and telnet), the standard streams as a socket, a loopback
// TCP connection the door makes, and a pty standing in for a serial port.
// The caller's screen is read through the BBS client screen model.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/caller.h"
#include "e2e/child_process.h"
#include "e2e/line_visit.h"
#include "e2e/visit.h"

namespace fizz::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const std::string kAnsiQuestion = "Do you have ANSI.SYS installed [Y/N] ?";
const std::string kAnyKey = "Press [ANY KEY] to continue..";
const std::string kFarewell = "- Thanks for using The Fizzwell Stand -";

// What a real client sends first: DO and WILL ENCRYPT (refused), DO
// SUPPRESS-GO-AHEAD, WILL TERMINAL-TYPE, WILL NAWS.
const std::string kRealClientOpening = "\xFF\xFD\x26\xFF\xFB\x26\xFF\xFD\x03\xFF\xFB\x18\xFF\xFB\x1F";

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
                           "raw:", "BBSDEV_DRP=PATH"}) {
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

long long PeakMemoryKb(int pid) { return ProcField(pid, "status", "VmHWM"); }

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
  const long long before_kb = PeakMemoryKb(visit.door().Pid());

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
  const long long after_kb = PeakMemoryKb(visit.door().Pid());

  caller.Type("\x03");
  ASSERT_TRUE(visit.WaitFor("Quick Exit has been activated..")) << caller.Screen();
  const std::optional<int> code = visit.door().WaitForExit(30s);
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, 0);
  EXPECT_LT(after_kb, before_kb + 16 * 1024) << before_kb << " kB before, " << after_kb << " kB after";
}

}  // namespace
}  // namespace fizz::testing
