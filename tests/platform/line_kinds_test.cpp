// The serial and telnet lines behind the virtual driver, each with the test
// holding the other end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <memory>
#include <string>

#include "platform/fossil/fossil.h"
#include "platform/fossil/virtual_fossil.h"
#include "platform/line/open_line.h"
#include "support/fakes.h"

namespace fizz {
namespace {

constexpr std::uint16_t kSignature = 0x1954;
constexpr std::uint8_t kDataReady = 0x01;
constexpr std::uint8_t kCarrier = 0x80;

FossilRegisters Call(FossilDriver& driver, std::uint8_t ah, std::uint8_t al = 0) {
  FossilRegisters regs;
  regs.set_ah(ah);
  regs.set_al(al);
  regs.dx = 0;
  driver.Int14(regs);
  return regs;
}

// Polls the status until a byte is there (lines pass bytes on asynchronously).
bool ByteArrives(FossilDriver& driver) {
  for (int i = 0; i < 200; ++i) {
    if (Call(driver, 0x03).ah() & kDataReady) return true;
    usleep(5'000);
  }
  return false;
}

std::string ReadFor(int fd, int timeout_ms) {
  std::string got;
  char chunk[256];
  pollfd watched{fd, POLLIN, 0};
  while (poll(&watched, 1, timeout_ms) == 1) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n <= 0) break;
    got.append(chunk, static_cast<std::size_t>(n));
    timeout_ms = 50;
  }
  return got;
}

// WILL TERMINAL-TYPE, DO SUPPRESS-GO-AHEAD, the terminal type, then a key.
const std::string kClientNamesItsTerminal = std::string("\xFF\xFB\x18\xFF\xFD\x03", 6) +
                                            std::string("\xFF\xFA\x18\x00", 4) + "ansi-bbs" + "\xFF\xF0" + "y";

FossilTimeouts Quick() {
  FossilTimeouts timeouts;
  timeouts.coalesce_ms = 0;
  timeouts.drain_at_close_ms = 200;
  return timeouts;
}

struct SerialFixture : ::testing::Test {
  void SetUp() override {
    char name[256] = {};
    ASSERT_EQ(openpty(&modem, &port, name, nullptr, nullptr), 0);
    termios mode{};
    tcgetattr(port, &mode);
    cfsetspeed(&mode, B115200);
    tcsetattr(port, TCSANOW, &mode);
    environment.values["FOSSIL_COM1"] = name;
  }
  void TearDown() override {
    if (modem >= 0) close(modem);
    close(port);
  }
  termios PortMode() const {
    termios mode{};
    tcgetattr(port, &mode);
    return mode;
  }

  int modem = -1;  // the test's side: the modem and the caller behind it
  int port = -1;   // the serial port, as the door's own descriptor sees it
  testing::FakeEnvironment environment;
};

TEST_F(SerialFixture, ThePortRunsRaw8N1WithHardwareFlowAtTheDropFilesSpeedAndIsGivenBack) {
  auto driver = MakeVirtualFossil(environment, Quick());
  driver->SetLineSpeed(0, 26400);  // a modem's connect rate: the next line rate up
  ASSERT_EQ(Call(*driver, 0x1C).ax, kSignature);
  const termios mode = PortMode();
  EXPECT_EQ(cfgetospeed(&mode), B38400);
  EXPECT_EQ(mode.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_FALSE(mode.c_cflag & (PARENB | CSTOPB | CLOCAL));
  EXPECT_TRUE(mode.c_cflag & CRTSCTS);
  EXPECT_FALSE(mode.c_lflag & (ICANON | ECHO | ISIG));

  ASSERT_EQ(write(modem, "k", 1), 1);
  ASSERT_TRUE(ByteArrives(*driver));
  EXPECT_EQ(Call(*driver, 0x02).al(), 'k');
  Call(*driver, 0x01, 'o');
  Call(*driver, 0x01, 'k');
  driver->BeforeWait();
  EXPECT_EQ(ReadFor(modem, 1000), "ok");

  driver.reset();
  const termios given_back = PortMode();
  EXPECT_EQ(cfgetospeed(&given_back), B115200);
  EXPECT_TRUE(given_back.c_lflag & ICANON);
}

// What --check opens as the visit would, and lets go: a device must be a
// terminal and keeps its settings; a TCP bridge must accept a connection.
TEST_F(SerialFixture, ALineIsThereWhenItOpensAsTheVisitOpensIt) {
  EXPECT_TRUE(LineIsThere(LineSettingFor(environment, 0)));
  EXPECT_TRUE(PortMode().c_lflag & ICANON);  // not taken over
  EXPECT_FALSE(LineIsThere(ParseLineSetting("/dev/no-such-tty")));
  EXPECT_FALSE(LineIsThere(ParseLineSetting("/dev/null")));  // a device, but no terminal
  EXPECT_FALSE(LineIsThere(ParseLineSetting("tcp:127.0.0.1:1")));
  EXPECT_FALSE(LineIsThere(ParseLineSetting("tcp:127.0.0.1:no-such-service")));
}

TEST_F(SerialFixture, TheModemHangingUpIsCarrierLost) {
  auto driver = MakeVirtualFossil(environment, Quick());
  ASSERT_EQ(Call(*driver, 0x1C).ax, kSignature);
  EXPECT_TRUE(Call(*driver, 0x03).al() & kCarrier);
  close(modem);
  modem = -1;
  EXPECT_FALSE(Call(*driver, 0x03).al() & kCarrier);
}

// The caller's telnet client on an inherited socket: the door's opening goes
// out first, and the client's negotiation is no key.
TEST(TelnetSocketLine, TheDriverSpeaksTelnetOnAnInheritedSocket) {
  int fds[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  testing::FakeEnvironment environment;
  environment.values["FOSSIL_COM1"] = "fd:" + std::to_string(fds[0]);
  auto driver = MakeVirtualFossil(environment, Quick());
  ASSERT_EQ(Call(*driver, 0x1C).ax, kSignature);
  const std::string opening = ReadFor(fds[1], 1000);
  EXPECT_NE(opening.find("\xFF\xFD\x18"), std::string::npos);  // DO TERMINAL-TYPE

  ASSERT_EQ(write(fds[1], kClientNamesItsTerminal.data(), kClientNamesItsTerminal.size()),
            static_cast<ssize_t>(kClientNamesItsTerminal.size()));
  ASSERT_TRUE(ByteArrives(*driver));
  EXPECT_EQ(Call(*driver, 0x02).al(), 'y');  // the 0x03 of DO SUPPRESS-GO-AHEAD is no key
  EXPECT_FALSE(Call(*driver, 0x03).ah() & kDataReady);
  driver.reset();
  close(fds[0]);
  close(fds[1]);
}

// The terminal type the client names is known to the line the port opens,
// where the caller's character set is settled from it.
TEST(TelnetSocketLine, TheLineKnowsTheClientsTerminalType) {
  int fds[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  std::unique_ptr<Line> line = OpenLine(DescriptorLineSetting(fds[0]));
  ASSERT_NE(line, nullptr);
  EXPECT_FALSE(line->TerminalType().has_value());
  EXPECT_NE(ReadFor(fds[1], 1000).find("\xFF\xFD\x18"), std::string::npos);  // DO TERMINAL-TYPE

  ASSERT_EQ(write(fds[1], kClientNamesItsTerminal.data(), kClientNamesItsTerminal.size()),
            static_cast<ssize_t>(kClientNamesItsTerminal.size()));
  std::array<std::uint8_t, 64> got{};
  const Line::Result received = line->Receive(got);
  ASSERT_EQ(received.status, Line::Status::Ok);
  EXPECT_EQ(std::string(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(received.bytes)), "y");
  EXPECT_EQ(line->TerminalType(), "ansi-bbs");
  line.reset();
  close(fds[0]);
  close(fds[1]);
}

}  // namespace
}  // namespace fizz
