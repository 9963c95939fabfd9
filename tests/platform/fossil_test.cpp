#include "platform/fossil/fossil.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/fossil/virtual_fossil.h"
#include "platform/in_child_process.h"
#include "platform/os/signals.h"
#include "support/fakes.h"

namespace fizz {
namespace {

constexpr std::uint16_t kSignature = 0x1954;
constexpr std::uint8_t kDataReady = 0x01;  // AH after 03h
constexpr std::uint8_t kRoom = 0x20;
constexpr std::uint8_t kEmpty = 0x40;
constexpr std::uint8_t kTimedOut = 0x80;  // AH after 01h
constexpr std::uint8_t kCarrier = 0x80;   // AL after 03h

FossilRegisters Call(FossilDriver& driver, std::uint8_t ah, std::uint8_t al, std::uint16_t dx) {
  FossilRegisters regs;
  regs.set_ah(ah);
  regs.set_al(al);
  regs.dx = dx;
  driver.Int14(regs);
  return regs;
}

// What the peer has received so far, without waiting.
std::string Drain(int fd) {
  std::string got;
  char chunk[4096];
  for (;;) {
    pollfd watched{fd, POLLIN, 0};
    if (poll(&watched, 1, 0) != 1) return got;
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n <= 0) return got;
    got.append(chunk, static_cast<std::size_t>(n));
  }
}

// The caller on COM2 through a socket pair given as fd:N; the test holds the
// caller's end.
class VirtualFossilTest : public ::testing::Test {
 protected:
  static constexpr std::uint16_t kPort = 1;

  void SetUp() override {
    int fds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    ours_ = fds[0];
    peer_ = fds[1];
    // Raw: these tests look at the driver's own bytes, not the telnet protocol.
    environment_.values["FOSSIL_COM2"] = "raw:fd:" + std::to_string(ours_);
    // No caller's terminal is asked its character set.
    environment_.values["FOSSIL_COM1_CHARSET"] = "cp437";
    environment_.values["FOSSIL_COM2_CHARSET"] = "cp437";
    timeouts_.transmit_ms = 100;
    timeouts_.drain_at_close_ms = 100;
    timeouts_.coalesce_ms = 0;  // every status poll touches the line
  }

  void TearDown() override {
    driver_.reset();
    close(ours_);
    if (peer_ >= 0) close(peer_);
  }

  FossilDriver& Driver() {
    if (!driver_) driver_ = MakeVirtualFossil(environment_, timeouts_);
    return *driver_;
  }

  void Open() { ASSERT_EQ(Call(Driver(), 0x1C, 0, kPort).ax, kSignature); }
  FossilRegisters Status() { return Call(Driver(), 0x03, 0, kPort); }
  void Send(const std::string& bytes) {
    for (char c : bytes) Call(Driver(), 0x01, static_cast<std::uint8_t>(c), kPort);
  }
  // A block write (19h); AX is the number of bytes taken.
  std::uint16_t Block(std::string_view bytes, std::uint16_t port = kPort) {
    FossilRegisters regs;
    regs.set_ah(0x19);
    regs.cx = static_cast<std::uint16_t>(bytes.size());
    regs.dx = port;
    regs.buffer = reinterpret_cast<const std::uint8_t*>(bytes.data());
    Driver().Int14(regs);
    return regs.ax;
  }
  void ClosePeer() {
    close(peer_);
    peer_ = -1;
  }
  // Small socket buffers, so a caller that reads nothing fills the line soon.
  void ShrinkLineBuffers() {
    int small = 4096;
    setsockopt(ours_, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    setsockopt(peer_, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  }

  testing::FakeEnvironment environment_;
  FossilTimeouts timeouts_;
  std::unique_ptr<FossilDriver> driver_;
  int ours_ = -1;
  int peer_ = -1;
};

TEST_F(VirtualFossilTest, TheProbeAnswersBothInitFunctionsWithoutOpeningALine) {
  for (const std::uint8_t function : {0x1C, 0x04}) {
    FossilRegisters probe;
    probe.set_ah(function);
    probe.dx = 0x00FF;
    Driver().Int14(probe);
    EXPECT_EQ(probe.ax, kSignature);
  }
  EXPECT_EQ(Status().ax, 0);  // the port itself is still closed: no carrier
  EXPECT_EQ(Driver().WaitHandle(), -1);
}

TEST_F(VirtualFossilTest, InitialisingThePortOpensItsLine) {
  EXPECT_EQ(Call(Driver(), 0x04, 0, kPort).ax, kSignature);
  EXPECT_EQ(Driver().WaitHandle(), ours_);
  const FossilRegisters status = Status();
  EXPECT_TRUE(status.al() & kCarrier);
  EXPECT_TRUE(status.ah() & kRoom);
  EXPECT_TRUE(status.ah() & kEmpty);
  EXPECT_FALSE(status.ah() & kDataReady);
  EXPECT_EQ(Call(Driver(), 0x1C, 0, kPort).ax, kSignature);  // again: the same line
}

// The caller's character set applies to the line only: the program sends and
// reads CP437 through the driver either way.
TEST_F(VirtualFossilTest, AUtf8CallerGetsAndTypesUtf8) {
  environment_.values["FOSSIL_COM2_CHARSET"] = "utf8";
  Open();
  Send("\xC4\x9B");
  Status();
  EXPECT_EQ(Drain(peer_), "\u2500\u00A2");
  ASSERT_EQ(write(peer_, "\xC3\xA9", 2), 2);
  pollfd watched{ours_, POLLIN, 0};
  ASSERT_EQ(poll(&watched, 1, 1000), 1);
  EXPECT_EQ(Status().ah() & kDataReady, kDataReady);
  EXPECT_EQ(Call(Driver(), 0x02, 0, kPort).al(), 0x82);
}

// BBSDEV.DRP names the caller's character set; a port's own setting wins.
TEST_F(VirtualFossilTest, ADropFileCharsetServesAPortNoCharsetSettingNames) {
  for (const bool set : {false, true}) {
    SCOPED_TRACE(set ? "FOSSIL_COM2_CHARSET=cp437" : "no setting");
    driver_.reset();
    if (set) {
      environment_.values["FOSSIL_COM2_CHARSET"] = "cp437";
    } else {
      environment_.values.erase("FOSSIL_COM2_CHARSET");
    }
    Driver().OfferDropFileCharset(kPort, CharsetSetting::Utf8);
    Open();
    Send("\xC4");
    Status();
    EXPECT_EQ(Drain(peer_), set ? "\xC4" : "\u2500");
  }
}

// DOOR32.SYS hands over the caller's descriptor; a port's own setting wins.
TEST_F(VirtualFossilTest, ADropFileLineServesAPortNoSettingNames) {
  Driver().OfferDropFileLine(kPort, DescriptorLineSetting(999));  // FOSSIL_COM2 wins
  Open();
  EXPECT_EQ(Driver().WaitHandle(), ours_);

  int fds[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  Driver().OfferDropFileLine(0, DescriptorLineSetting(fds[0]));
  EXPECT_EQ(Call(Driver(), 0x1C, 0, 0).ax, kSignature);
  for (char c : std::string("hi")) Call(Driver(), 0x01, static_cast<std::uint8_t>(c), 0);
  Call(Driver(), 0x03, 0, 0);
  // The handed-over socket is the caller's telnet connection: the door's
  // opening negotiation comes first.
  const std::string got = Drain(fds[1]);
  EXPECT_TRUE(got.starts_with("\xFF")) << got;
  EXPECT_TRUE(got.ends_with("hi")) << got;
  driver_.reset();
  close(fds[0]);
  close(fds[1]);
}

TEST_F(VirtualFossilTest, AnUninitialisedPortAnswersNothing) {
  Open();
  EXPECT_EQ(Call(Driver(), 0x03, 0, 0).ax, 0);  // COM1 was never initialised
  EXPECT_EQ(Call(Driver(), 0x03, 0, 7).ax, 0);  // no such port
  Call(Driver(), 0x01, 'x', 0);
  EXPECT_EQ(Block("x", 0), 0);
  EXPECT_EQ(Block("x", 7), 0);
  EXPECT_EQ(Call(Driver(), 0x1C, 0, 4).ax, 0x1C00);  // no such port: AX unchanged
  Status();
  EXPECT_EQ(Drain(peer_), "");
}

TEST_F(VirtualFossilTest, SentBytesGoOutAtTheNextStatusPoll) {
  Open();
  Send("Hello");
  EXPECT_EQ(Drain(peer_), "");  // transmitting only buffers
  EXPECT_TRUE(Status().ah() & kEmpty);
  EXPECT_EQ(Drain(peer_), "Hello");
}

// A block takes what fits in the transmit buffer and never waits for more.
TEST_F(VirtualFossilTest, ABlockTakesWhatFitsWithoutWaiting) {
  timeouts_.coalesce_ms = 60'000;
  Open();
  const std::string screen(40000, 'a');
  const std::uint16_t room = Block(screen);
  ASSERT_GT(room, 3);
  ASSERT_LT(room, screen.size());
  Status();  // finds it full and writes it
  EXPECT_EQ(Drain(peer_), std::string(room, 'a'));

  EXPECT_EQ(Block(std::string(room - 3u, 'b')), room - 3u);
  EXPECT_EQ(Block("cdefg"), 3);  // nearly full: the three that fit
  EXPECT_EQ(Block("h"), 0);      // full
  EXPECT_EQ(Drain(peer_), "");
  Driver().BeforeWait();
  EXPECT_EQ(Drain(peer_), std::string(room - 3u, 'b') + "cde");
}

TEST_F(VirtualFossilTest, TransmittedAndBlockBytesReachTheLineInOrder) {
  timeouts_.coalesce_ms = 60'000;
  Open();
  Send("a");
  EXPECT_EQ(Block("bc"), 2);
  Send("d");
  EXPECT_EQ(Block("ef"), 2);
  Driver().BeforeWait();
  EXPECT_EQ(Drain(peer_), "abcdef");
}

// With the caller gone a block is taken whole, as a UART sends into nothing.
TEST_F(VirtualFossilTest, ABlockToALineWithoutCarrierIsTakenAndDropped) {
  Open();
  Call(Driver(), 0x06, 0, kPort);
  ASSERT_FALSE(Status().al() & kCarrier);
  EXPECT_EQ(Block(std::string(20000, 'x')), 20000);
  EXPECT_TRUE(Status().ah() & kEmpty);
  EXPECT_EQ(Drain(peer_), "");
  char byte = 0;
  EXPECT_EQ(read(peer_, &byte, 1), 0);
}

TEST_F(VirtualFossilTest, StreamedBytesAreHeldUntilTheProgramWaits) {
  timeouts_.coalesce_ms = 60'000;
  Open();
  // The kit polls the status around every byte it sends; those polls leave
  // the bytes buffered so they go out in one block.
  for (char c : std::string("Hello")) {
    ASSERT_TRUE(Status().ah() & kRoom);
    Call(Driver(), 0x01, static_cast<std::uint8_t>(c), kPort);
    Status();
  }
  EXPECT_EQ(Drain(peer_), "");
  Driver().BeforeWait();
  EXPECT_EQ(Drain(peer_), "Hello");
}

TEST_F(VirtualFossilTest, HeldBytesGoOutOnceTheyHaveWaitedTheCoalescingTime) {
  timeouts_.coalesce_ms = 20;
  Open();
  Send("Hi");
  usleep(30'000);
  Status();
  EXPECT_EQ(Drain(peer_), "Hi");
}

TEST_F(VirtualFossilTest, AFullBufferIsWrittenOutWhileTheBytesStream) {
  timeouts_.coalesce_ms = 60'000;
  Open();
  const std::string screen(40000, 's');
  Send(screen);
  std::string got = Drain(peer_);
  EXPECT_GE(got.size(), 32768u);  // two full buffers went without any status poll
  Driver().BeforeWait();
  got += Drain(peer_);
  EXPECT_EQ(got.size(), screen.size());
  EXPECT_TRUE(got == screen);
}

TEST_F(VirtualFossilTest, WhileStreamingTheLineIsReadAgainAfterAWait) {
  timeouts_.coalesce_ms = 60'000;
  Open();
  EXPECT_FALSE(Status().ah() & kDataReady);
  ASSERT_EQ(write(peer_, "k", 1), 1);
  Driver().BeforeWait();
  EXPECT_TRUE(Status().ah() & kDataReady);
}

// A lost line no longer wakes a wait, so the wait after a status poll found
// the carrier gone must not block: the program would notice only when it ran
// out, up to a minute later.
TEST_F(VirtualFossilTest, TheWaitAfterTheCarrierWentDoesNotBlockOnce) {
  Open();
  EXPECT_FALSE(Driver().BeforeWait());
  ClosePeer();
  EXPECT_FALSE(Status().al() & kCarrier);
  EXPECT_EQ(Driver().WaitHandle(), -1);
  EXPECT_TRUE(Driver().BeforeWait());
  EXPECT_FALSE(Driver().BeforeWait());
}

TEST_F(VirtualFossilTest, ReceivedBytesAreReadInOrder) {
  Open();
  EXPECT_FALSE(Status().ah() & kDataReady);
  ASSERT_EQ(write(peer_, "hi\xE9", 3), 3);
  EXPECT_TRUE(Status().ah() & kDataReady);
  EXPECT_EQ(Call(Driver(), 0x02, 0, kPort).al(), 'h');
  EXPECT_EQ(Call(Driver(), 0x02, 0, kPort).al(), 'i');
  EXPECT_EQ(Call(Driver(), 0x02, 0, kPort).al(), 0xE9);
  EXPECT_FALSE(Status().ah() & kDataReady);
}

// A paste: each key is echoed, and the echoes go out together, not one
// write per key.
TEST_F(VirtualFossilTest, KeysThatHaveArrivedAreHandedOutWithoutSendingTheEchoes) {
  timeouts_.coalesce_ms = 60'000;
  Open();
  ASSERT_EQ(write(peer_, "ab", 2), 2);
  Driver().BeforeWait();
  ASSERT_TRUE(Status().ah() & kDataReady);
  for (const char key : std::string("ab")) {
    EXPECT_EQ(Call(Driver(), 0x02, 0, kPort).al(), key);
    Call(Driver(), 0x01, static_cast<std::uint8_t>(key), kPort);
  }
  EXPECT_EQ(Drain(peer_), "");
  Driver().BeforeWait();
  EXPECT_EQ(Drain(peer_), "ab");
}

TEST_F(VirtualFossilTest, AReceiveThatMustWaitSendsWhatIsBufferedFirst) {
  timeouts_.coalesce_ms = 60'000;
  Open();
  Send("Name? ");
  // The caller answers once the prompt has reached them; a prompt that never
  // comes gets '!' after a while, so the test fails rather than hangs.
  std::thread caller([this] {
    std::string seen;
    char chunk[64];
    pollfd watched{peer_, POLLIN, 0};
    while (seen.size() < 6 && poll(&watched, 1, 5000) == 1) {
      const ssize_t n = read(peer_, chunk, sizeof chunk);
      if (n <= 0) break;
      seen.append(chunk, static_cast<std::size_t>(n));
    }
    const char answer = seen == "Name? " ? 'J' : '!';
    ASSERT_EQ(write(peer_, &answer, 1), 1);
  });
  EXPECT_EQ(Call(Driver(), 0x02, 0, kPort).al(), 'J');
  caller.join();
}

// The keys a caller typed before going are read before the carrier goes,
// which it does at the first wait after the last of them.
TEST_F(VirtualFossilTest, CarrierGoesAtTheFirstWaitAfterTheKeysTheCallerTypedBeforeGoing) {
  Open();
  ASSERT_EQ(write(peer_, "qr", 2), 2);
  ClosePeer();
  FossilRegisters status = Status();
  EXPECT_TRUE(status.ah() & kDataReady);
  EXPECT_TRUE(status.al() & kCarrier);
  EXPECT_EQ(Driver().WaitHandle(), -1);  // the line has nothing more to wait for
  EXPECT_EQ(Call(Driver(), 0x02, 0, kPort).al(), 'q');
  EXPECT_TRUE(Status().al() & kCarrier);
  EXPECT_EQ(Call(Driver(), 0x02, 0, kPort).al(), 'r');
  EXPECT_TRUE(Status().al() & kCarrier);  // the answer to the last key still goes out
  EXPECT_TRUE(Driver().BeforeWait());
  status = Status();
  EXPECT_FALSE(status.ah() & kDataReady);
  EXPECT_FALSE(status.al() & kCarrier);
  EXPECT_EQ(Driver().WaitHandle(), -1);  // nothing left to wait on
}

TEST_F(VirtualFossilTest, WritingToAGoneCallerLosesCarrierAtOnce) {
  Open();
  ClosePeer();
  Send(std::string(20000, 'x'));  // fills the buffer, so it is written and fails
  const FossilRegisters sent = Call(Driver(), 0x01, 'y', kPort);
  EXPECT_FALSE(sent.ah() & kTimedOut);
  EXPECT_FALSE(Status().al() & kCarrier);
}

TEST_F(VirtualFossilTest, LoweringDtrHangsUpAndRaisingItChangesNothing) {
  Open();
  Send("bye");
  Call(Driver(), 0x06, 0, kPort);
  EXPECT_FALSE(Status().al() & kCarrier);
  Call(Driver(), 0x06, 1, kPort);
  EXPECT_FALSE(Status().al() & kCarrier);
  EXPECT_EQ(Drain(peer_), "bye");
  char byte = 0;
  EXPECT_EQ(read(peer_, &byte, 1), 0);  // the caller sees the line close
}

TEST_F(VirtualFossilTest, FlowControlIsAccepted) {
  Open();
  FossilRegisters flow = Call(Driver(), 0x0F, 0x02, kPort);
  EXPECT_EQ(flow.ah(), 0x0F);
  EXPECT_TRUE(Status().al() & kCarrier);
}

TEST_F(VirtualFossilTest, ACallerThatReadsNothingTimesTheTransmitOut) {
  ShrinkLineBuffers();
  Open();
  bool timed_out = false;
  bool room_ran_out = false;
  for (int i = 0; i < 1'000'000 && !timed_out; ++i) {
    if (!(Status().ah() & kRoom)) room_ran_out = true;
    timed_out = (Call(Driver(), 0x01, 'z', kPort).ah() & kTimedOut) != 0;
  }
  EXPECT_TRUE(room_ran_out);
  EXPECT_TRUE(timed_out);
  EXPECT_TRUE(Status().al() & kCarrier);  // stalled, not gone
}

// A stall is bounded once, from the moment the line stopped taking bytes:
// a later transmit and the drain at the end do not wait it out again.
TEST_F(VirtualFossilTest, OneStallIsOneTimeOutHoweverManyWaitsMeetIt) {
  ShrinkLineBuffers();
  timeouts_.transmit_ms = 400;
  timeouts_.drain_at_close_ms = 400;
  Open();
  while (Status().ah() & kRoom) Send("y");
  usleep(500'000);  // the program waits for room, as the kit does, past the bound
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(Call(Driver(), 0x01, 'z', kPort).ah() & kTimedOut);
  driver_.reset();
  // Less than one more bound: neither the transmit nor the drain waited it out again.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(timeouts_.drain_at_close_ms));
}

TEST_F(VirtualFossilTest, WhatIsBufferedReachesTheCallerWhenTheDriverGoes) {
  Open();
  Send("farewell");
  driver_.reset();
  EXPECT_EQ(Drain(peer_), "farewell");
  EXPECT_FALSE(fcntl(ours_, F_GETFL) & O_NONBLOCK);  // given back as it was found
}

// A caller that reads nothing, with the line's own buffers full and more
// bytes held in the driver: any wait on it would run its full time. The
// driver lives only in a child process, which raises the end signal.
class StuckCallerTest : public VirtualFossilTest, public ::testing::WithParamInterface<int> {
 protected:
  void FillTheLine() {
    ShrinkLineBuffers();
    timeouts_.transmit_ms = 3000;
    timeouts_.drain_at_close_ms = 3000;
    Open();
    while (Status().ah() & kEmpty) Send(std::string(100, 'x'));
  }

  template <class Step>
  static std::chrono::steady_clock::duration Timed(Step step) {
    const auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::steady_clock::now() - start;
  }
};

// The signal came before the waits, not during them: each wait must still see
// it and give up at once. A hang-up is carrier lost; after SIGTERM the line
// stays, for the caller to read why the door ends.
TEST_P(StuckCallerTest, AfterAnEndSignalNothingWaits) {
  testing::InChildProcess([this] {
    FillTheLine();
    ProcessSignals signals;
    raise(GetParam());
    bool timed_out = false;
    const auto sending = Timed([&] {
      for (int i = 0; i < 5000 && !timed_out; ++i) {
        timed_out = (Call(Driver(), 0x01, 'y', kPort).ah() & kTimedOut) != 0;
      }
    });
    EXPECT_LT(sending, std::chrono::milliseconds(1000));
    EXPECT_FALSE(timed_out);
    const bool hung_up = GetParam() == SIGHUP;
    EXPECT_EQ((Status().al() & kCarrier) != 0, !hung_up);
    EXPECT_EQ(Driver().WaitHandle() == -1, hung_up);
  });
}

TEST_P(StuckCallerTest, AfterAnEndSignalTheDriverDoesNotDrainAtTheEnd) {
  testing::InChildProcess([this] {
    FillTheLine();
    ProcessSignals signals;
    raise(GetParam());
    EXPECT_LT(Timed([this] { driver_.reset(); }), std::chrono::milliseconds(1000));
  });
}

INSTANTIATE_TEST_SUITE_P(Signals, StuckCallerTest, ::testing::Values(SIGHUP, SIGTERM),
                         [](const auto& info) { return info.param == SIGHUP ? "HangUp" : "Terminate"; });

struct UnavailableCase {
  std::string name;
  std::string setting;
};

class UnavailableLine : public ::testing::TestWithParam<UnavailableCase> {};

TEST_P(UnavailableLine, InitialisationLeavesAxUnchanged) {
  testing::FakeEnvironment environment;
  environment.values["FOSSIL_COM1"] = GetParam().setting;
  std::unique_ptr<FossilDriver> driver = MakeVirtualFossil(environment, FossilTimeouts{});
  EXPECT_EQ(Call(*driver, 0x1C, 0, 0x00FF).ax, kSignature);  // the driver is loaded
  EXPECT_EQ(Call(*driver, 0x1C, 0, 0).ax, 0x1C00);
  EXPECT_EQ(Call(*driver, 0x04, 0, 0).ax, 0x0400);
  EXPECT_EQ(Call(*driver, 0x03, 0, 0).ax, 0);
}

int PipeReadEnd() {
  static int fds[2] = {-1, -1};
  if (fds[0] < 0 && pipe(fds) != 0) return -1;
  return fds[0];
}

INSTANTIATE_TEST_SUITE_P(Settings, UnavailableLine,
                         ::testing::Values(UnavailableCase{"ClosedDescriptor", "fd:999"},
                                           UnavailableCase{"OneWayPipe", "fd:" + std::to_string(PipeReadEnd())},
                                           UnavailableCase{"NotANumber", "fd:x1"},
                                           UnavailableCase{"NoSuchDevice", "/dev/no-such-tty"},
                                           UnavailableCase{"NotATerminal", "/dev/null"},
                                           UnavailableCase{"NothingListening", "tcp:127.0.0.1:1"},
                                           UnavailableCase{"NoPort", "tcp:127.0.0.1"},
                                           UnavailableCase{"BarePrefix", "telnet:"},
                                           UnavailableCase{"TelnetOnAClosedDescriptor", "telnet:fd:999"},
                                           UnavailableCase{"UnknownKind", "modem"}),
                         [](const auto& info) { return info.param.name; });

TEST(NoFossilDriver, NoneOnCom1MeansNothingAnswersAtAll) {
  testing::FakeEnvironment environment;
  environment.values["FOSSIL_COM1"] = "NONE";
  std::unique_ptr<FossilDriver> driver = MakeVirtualFossil(environment);
  for (const std::uint8_t function : {0x1C, 0x04, 0x01, 0x02, 0x03, 0x06, 0x0F, 0x19}) {
    for (const std::uint16_t dx : {0x00FF, 0x0000, 0x0001}) {
      FossilRegisters regs;
      regs.set_ah(function);
      regs.set_al(0x5A);
      regs.dx = dx;
      driver->Int14(regs);
      EXPECT_EQ(regs.ax, (function << 8) | 0x5A) << std::hex << int{function} << " " << dx;
    }
  }
  EXPECT_EQ(driver->WaitHandle(), -1);
}

struct StreamsCase {
  std::string name;
  std::map<std::string, std::string> settings;
  int port;
  bool on_standard_streams;
  std::optional<LineSetting> from_drop_file = std::nullopt;
};

int CopyOfStdout() {
  static const int copy = dup(STDOUT_FILENO);
  return copy;
}

class CallerOnStandardStreamsTable : public ::testing::TestWithParam<StreamsCase> {};

TEST_P(CallerOnStandardStreamsTable, IsTrueForALineOnTheStandardStreams) {
  testing::FakeEnvironment environment;
  environment.values = GetParam().settings;
  EXPECT_EQ(CallerOnStandardStreams(environment, GetParam().port, GetParam().from_drop_file),
            GetParam().on_standard_streams);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, CallerOnStandardStreamsTable,
    ::testing::Values(StreamsCase{"DefaultIsStdio", {}, 0, true},
                      StreamsCase{"EmptySettingIsStdio", {{"FOSSIL_COM3", ""}}, 2, true},
                      StreamsCase{"ExplicitStdio", {{"FOSSIL_COM2", "STDIO"}}, 1, true},
                      StreamsCase{"Descriptor", {{"FOSSIL_COM2", "fd:" + std::to_string(PipeReadEnd())}}, 1, false},
                      StreamsCase{"StandardInputByNumber", {{"FOSSIL_COM1", "fd:0"}}, 0, true},
                      StreamsCase{"StandardOutputByNumber", {{"FOSSIL_COM1", "fd:1"}}, 0, true},
                      StreamsCase{"CopyOfStandardOutput", {{"FOSSIL_COM1", "fd:" + std::to_string(CopyOfStdout())}}, 0,
                                  true},
                      StreamsCase{"ClosedDescriptor", {{"FOSSIL_COM1", "fd:999"}}, 0, false},
                      StreamsCase{"OtherPortsSetting", {{"FOSSIL_COM2", "fd:5"}}, 0, true},
                      StreamsCase{"NoDriverAtAll", {{"FOSSIL_COM1", "none"}}, 1, false},
                      StreamsCase{"NoSuchPort", {}, 4, false},
                      StreamsCase{"DropFileDescriptor", {}, 0, false,
                                  DescriptorLineSetting(PipeReadEnd())},
                      StreamsCase{"DropFileStandardInput", {}, 0, true, DescriptorLineSetting(0)},
                      StreamsCase{"SettingBeatsDropFile", {{"FOSSIL_COM1", "stdio"}}, 0, true,
                                  DescriptorLineSetting(PipeReadEnd())}),
    [](const auto& info) { return info.param.name; });

// The standard streams on a terminal: raw while the line is open, the
// terminal's own mode again afterwards. Run in a child whose standard
// streams are a pseudo-terminal; with its output there, it reports through
// its exit code (the step that failed).
TEST(StdioLine, PutsATerminalIntoRawModeAndRestoresIt) {
  testing::InChildProcess([] {
    int controller = -1;
    int terminal = -1;
    if (openpty(&controller, &terminal, nullptr, nullptr, nullptr) != 0) _exit(10);
    dup2(terminal, STDIN_FILENO);
    dup2(terminal, STDOUT_FILENO);
    termios mode{};
    tcgetattr(STDIN_FILENO, &mode);
    if (!(mode.c_lflag & ICANON)) _exit(11);
    testing::FakeEnvironment environment;
    auto driver = MakeVirtualFossil(environment, FossilTimeouts{});
    if (Call(*driver, 0x1C, 0, 0).ax != kSignature) _exit(12);
    tcgetattr(STDIN_FILENO, &mode);
    if (mode.c_lflag & (ICANON | ECHO | ISIG)) _exit(13);
    if (write(controller, "k", 1) != 1) _exit(14);
    // The terminal passes the byte on asynchronously.
    for (int i = 0; i < 200 && !(Call(*driver, 0x03, 0, 0).ah() & kDataReady); ++i) usleep(10'000);
    if (!(Call(*driver, 0x03, 0, 0).ah() & kDataReady)) _exit(15);
    if (Call(*driver, 0x02, 0, 0).al() != 'k') _exit(16);
    driver.reset();
    tcgetattr(STDIN_FILENO, &mode);
    if (!(mode.c_lflag & ICANON)) _exit(17);
    if (fcntl(STDIN_FILENO, F_GETFL) & O_NONBLOCK) _exit(18);
    _exit(0);
  });
}

// With no handler ignoring SIGPIPE (as while the driver drains at exit), a
// caller whose pipe has no reader any more is carrier lost, not a killed door.
TEST(StdioLine, AReaderThatIsGoneIsCarrierLostNotSigpipe) {
  testing::InChildProcess([] {
    signal(SIGPIPE, SIG_DFL);
    int fds[2];
    if (pipe(fds) != 0) _exit(10);
    dup2(fds[1], STDOUT_FILENO);
    close(fds[0]);
    close(fds[1]);
    testing::FakeEnvironment environment;
    auto driver = MakeVirtualFossil(environment, FossilTimeouts{});
    if (Call(*driver, 0x1C, 0, 0).ax != kSignature) _exit(11);
    Call(*driver, 0x01, 'x', 0);
    driver->BeforeWait();
    if (Call(*driver, 0x03, 0, 0).al() & kCarrier) _exit(12);
    _exit(0);
  });
}

}  // namespace
}  // namespace fizz
