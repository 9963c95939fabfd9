// A line setting that names no line: the visit ends as with no driver, and the
// sysop reads the value at fault, not only the missing driver.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <ostream>
#include <string>

#include "e2e/child_process.h"
#include "e2e/visit.h"

namespace fizz::testing {
namespace {

using namespace std::chrono_literals;

// Runs the door with line settings that name no usable line and checks how it refuses them. Each
// parameterised case starts the binary twice in one game directory: first as a visit, judged by
// its exit code and PROG_ERR.LOG, then with --check, judged by its exit code and printed report.
// Both runs must end with code 11 and quote the setting as given. A listener held open through the
// visit shows whether an oversized port was cut down and dialled.
struct BadSettingCase {
  const char* name;
  std::string setting;

  friend void PrintTo(const BadSettingCase& c, std::ostream* os) { *os << c.name; }
};

// A listener on 127.0.0.1:PORT, or -1 when the port is taken.
int ListenOn(std::uint16_t port) {
  // Non-blocking, so the later accept returns at once when no connection is queued instead of
  // hanging the test. Close-on-exec keeps the listener out of the door process.
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || listen(fd, 4) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

class BadLineSetting : public ::testing::TestWithParam<BadSettingCase> {};

TEST_P(BadLineSetting, EndsWithNoDriverAndTheRecordNamesTheValue) {
  const BadSettingCase& c = GetParam();
  GameDir game("COM1:");
  // 99999 taken modulo 65536 is 34463: nothing may connect there.
  const int wrapped = ListenOn(34463);

  ChildProcess door(game.dir.path(), {FIZZWELL_BINARY, "fizzwell.cfg", "--line", "COM1=" + c.setting});
  door.CloseInput();
  EXPECT_EQ(door.WaitForExit(30s), 11) << door.Output();
  const std::string log = game.dir.Read("PROG_ERR.LOG");
  EXPECT_NE(log.find("Bad line setting\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("COM1 \"" + c.setting + "\": not "), std::string::npos) << log;
  // With -1 the port belonged to someone else, so this part is skipped and the exit code and log
  // checks stand alone.
  if (wrapped >= 0) {
    // The door has exited by now, so a connection it made would already be queued; EAGAIN means
    // the queue is empty.
    EXPECT_LT(accept(wrapped, nullptr, nullptr), 0) << "the door connected to a wrapped port";
    EXPECT_EQ(errno, EAGAIN);
    close(wrapped);
  }

  ChildProcess check(game.dir.path(), {FIZZWELL_BINARY, "--check", "fizzwell.cfg", "--line", "COM1=" + c.setting});
  check.CloseInput();
  EXPECT_EQ(check.WaitForExit(10s), 11) << check.Output();
  EXPECT_NE(check.Output().find("Problem:    The caller's line on COM1 (--line COM1=" + c.setting +
                                ") is a bad line setting"),
            std::string::npos)
      << check.Output();
}

INSTANTIATE_TEST_SUITE_P(
    Settings, BadLineSetting,
    ::testing::Values(BadSettingCase{"PortPastTheLast", "tcp:127.0.0.1:99999"},
                      BadSettingCase{"PortZero", "tcp:127.0.0.1:0"},
                      BadSettingCase{"NegativePort", "tcp:127.0.0.1:-23"},
                      BadSettingCase{"PortWithLetters", "tcp:127.0.0.1:23x"},
                      BadSettingCase{"NotADescriptor", "fd:abc"}, BadSettingCase{"NoKind", "bogus"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fizz::testing
