#include "platform/line/serial_line.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <array>

#include "platform/line/descriptor_line.h"

namespace fizz {

namespace {

struct Speed {
  std::uint32_t bps;
  speed_t code;
};

constexpr std::array<Speed, 12> kSpeeds{{{300, B300},
                                         {1200, B1200},
                                         {2400, B2400},
                                         {4800, B4800},
                                         {9600, B9600},
                                         {19200, B19200},
                                         {38400, B38400},
                                         {57600, B57600},
                                         {115200, B115200},
                                         {230400, B230400},
                                         {460800, B460800},
                                         {921600, B921600}}};

// A speed the drop file gives that is no line rate (a modem's connect rate,
// say 26400) runs the port at the next rate up, as a modem's DTE side does.
std::optional<speed_t> SpeedCode(std::uint32_t bps) {
  if (bps == 0) return std::nullopt;
  for (const Speed& speed : kSpeeds) {
    if (speed.bps >= bps) return speed.code;
  }
  return B921600;
}

// A modem line: 8N1 raw with RTS/CTS, the modem's carrier detect decides
// whether the caller is there, and dropping DTR makes the modem hang up.
class SerialLine final : public Line {
 public:
  SerialLine(std::unique_ptr<Line> io, int fd) : io_(std::move(io)), fd_(fd) {}

  Result Receive(std::span<std::uint8_t> into) override {
    if (!CarrierDetect()) return {Status::Closed, 0};
    return io_->Receive(into);
  }
  Result Send(std::span<const std::uint8_t> bytes) override {
    if (!CarrierDetect()) return {Status::Closed, 0};
    return io_->Send(bytes);
  }
  int ReceiveHandle() const override { return io_->ReceiveHandle(); }
  int SendHandle() const override { return io_->SendHandle(); }

  // The descriptor stays open so DTR can be raised again for the BBS.
  void HangUp() override { SetDtr(TIOCMBIC); }
  void RaiseDtr() override { SetDtr(TIOCMBIS); }

 private:
  // A port that cannot report its modem lines (a pty) has carrier until the
  // other side closes it, which the reads see.
  bool CarrierDetect() const {
    int lines = 0;
    if (ioctl(fd_, TIOCMGET, &lines) != 0) return true;
    return (lines & TIOCM_CAR) != 0;
  }

  void SetDtr(unsigned long request) const {
    int dtr = TIOCM_DTR;
    ioctl(fd_, request, &dtr);
  }

  std::unique_ptr<Line> io_;
  int fd_ = -1;
};

void MakeModemMode(int fd, std::uint32_t speed_bps) {
  termios mode{};
  if (tcgetattr(fd, &mode) != 0) return;
  cfmakeraw(&mode);
  mode.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CLOCAL);
  mode.c_cflag |= CS8 | CREAD | CRTSCTS;
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  if (const std::optional<speed_t> code = SpeedCode(speed_bps)) cfsetspeed(&mode, *code);
  tcsetattr(fd, TCSANOW, &mode);
}

}  // namespace

bool SerialDeviceThere(const std::string& path) {
  // Opened as the visit opens it, but its settings left alone.
  const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  const bool terminal = isatty(fd) != 0;
  close(fd);
  return terminal;
}

std::unique_ptr<Line> OpenSerialDevice(const std::string& path, std::uint32_t speed_bps) {
  // Non-blocking, so the open does not wait for a carrier the modem already has.
  const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  std::optional<SavedDescriptor> saved = isatty(fd) ? TakeOver(fd) : std::nullopt;
  if (!saved) {
    close(fd);
    return nullptr;
  }
  MakeModemMode(fd, speed_bps);
  return std::make_unique<SerialLine>(MakeDescriptorLine({*saved}, fd, fd, Ownership::Own), fd);
}

}  // namespace fizz
