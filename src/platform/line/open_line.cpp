#include "platform/line/open_line.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>

#include "platform/line/descriptor_line.h"
#include "platform/line/serial_line.h"
#include "platform/line/tcp_connect.h"
#include "platform/line/telnet_line.h"

namespace fizz {

namespace {

// O_RDONLY, O_WRONLY or O_RDWR, or -1 for a descriptor that is not open.
int AccessMode(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  return flags < 0 ? -1 : (flags & O_ACCMODE);
}

// A write to a pipe, terminal or socket whose reader is gone raises SIGPIPE;
// ignored for the whole process (set again at each open, in case something
// restored it), the write fails with EPIPE instead, which is carrier lost,
// and each write stays one system call.
void IgnoreSigpipe() { std::signal(SIGPIPE, SIG_IGN); }

bool StandardStreamsUsable() {
  const int in_mode = AccessMode(STDIN_FILENO);
  const int out_mode = AccessMode(STDOUT_FILENO);
  return in_mode >= 0 && in_mode != O_WRONLY && out_mode >= 0 && out_mode != O_RDONLY;
}

// One descriptor carries both directions, so it must be open for both.
bool DescriptorUsable(int fd) { return fd >= 0 && AccessMode(fd) == O_RDWR; }

std::unique_ptr<Line> OpenStandardStreams() {
  if (!StandardStreamsUsable()) return nullptr;
  std::vector<SavedDescriptor> saved;
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO}) {
    std::optional<SavedDescriptor> taken = TakeOver(fd);
    if (!taken) {
      for (auto it = saved.rbegin(); it != saved.rend(); ++it) GiveBack(*it);
      return nullptr;
    }
    saved.push_back(*taken);
  }
  return MakeDescriptorLine(std::move(saved), STDIN_FILENO, STDOUT_FILENO, Ownership::StandardStreams);
}

// One descriptor carries both directions, so it must be open for both.
std::unique_ptr<Line> OpenDescriptor(int fd, Ownership ownership) {
  if (!DescriptorUsable(fd)) return nullptr;
  std::optional<SavedDescriptor> taken = TakeOver(fd);
  if (!taken) return nullptr;
  return MakeDescriptorLine({*taken}, fd, fd, ownership);
}

std::unique_ptr<Line> OpenTcp(const LineSetting& setting) {
  const int fd = ConnectTcp(setting.host, setting.service);
  if (fd < 0) return nullptr;
  std::unique_ptr<Line> line = OpenDescriptor(fd, Ownership::Own);
  if (!line) close(fd);
  return line;
}

std::unique_ptr<Line> OpenRaw(const LineSetting& setting) {
  switch (setting.kind) {
    case LineSetting::Kind::StandardStreams:
      return OpenStandardStreams();
    case LineSetting::Kind::Descriptor:
      return OpenDescriptor(setting.fd, Ownership::Inherited);
    case LineSetting::Kind::Tcp:
      return OpenTcp(setting);
    case LineSetting::Kind::Device:
      return OpenSerialDevice(setting.path, setting.speed_bps);
    case LineSetting::Kind::None:
    case LineSetting::Kind::NotAvailable:
      break;
  }
  return nullptr;
}

// An inherited socket is the caller's own telnet connection; a tcp: bridge
// has spoken telnet with the caller already and carries clean bytes. The
// line opened on the inherited descriptors has looked at them already.
bool SpeaksTelnet(const LineSetting& setting, const Line& line) {
  switch (setting.telnet) {
    case LineSetting::Telnet::On:
      return true;
    case LineSetting::Telnet::Off:
      return false;
    case LineSetting::Telnet::Default:
      break;
  }
  return (setting.kind == LineSetting::Kind::StandardStreams || setting.kind == LineSetting::Kind::Descriptor) &&
         line.ReceivesOnSocket();
}

}  // namespace

bool LineIsThere(const LineSetting& setting) {
  switch (setting.kind) {
    case LineSetting::Kind::StandardStreams:
      return StandardStreamsUsable();
    case LineSetting::Kind::Descriptor:
      return DescriptorUsable(setting.fd);
    case LineSetting::Kind::Tcp: {
      // Only a connection tells a listener from none; it is let go at once.
      const int fd = ConnectTcp(setting.host, setting.service);
      if (fd >= 0) close(fd);
      return fd >= 0;
    }
    case LineSetting::Kind::Device:
      return SerialDeviceThere(setting.path);
    case LineSetting::Kind::None:
    case LineSetting::Kind::NotAvailable:
      break;
  }
  return false;
}

std::unique_ptr<Line> OpenLine(const LineSetting& setting) {
  IgnoreSigpipe();
  std::unique_ptr<Line> line = OpenRaw(setting);
  if (line && SpeaksTelnet(setting, *line)) return MakeTelnetLine(std::move(line));
  return line;
}

}  // namespace fizz
