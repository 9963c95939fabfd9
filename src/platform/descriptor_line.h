#pragma once

#include <termios.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/line.h"

// The pieces the line kinds share (descriptor lines, serial devices, telnet):
// internal to the platform layer.
namespace fizz {

// A descriptor as the line found it, so it can be given back that way: the
// BBS shares these descriptions and expects them blocking and cooked again.
struct SavedDescriptor {
  int fd = -1;
  int flags = 0;
  std::optional<termios> terminal;
};

// Non-blocking, and raw when it is a terminal.
std::optional<SavedDescriptor> TakeOver(int fd);
void GiveBack(const SavedDescriptor& saved);

bool IsSocket(int fd);

// Who closes the descriptors when the line goes.
enum class Ownership {
  StandardStreams,  // kept open, and pointed at /dev/null after a hang-up
  Inherited,        // the BBS's: closed only by a hang-up
  Own,              // opened by the door: closed with the line
};

std::unique_ptr<Line> MakeDescriptorLine(std::vector<SavedDescriptor> saved, int read_fd, int write_fd,
                                         Ownership ownership);

// The caller's telnet protocol on top of a raw line.
std::unique_ptr<Line> MakeTelnetLine(std::unique_ptr<Line> raw);

// A serial port (or a pty standing in for one) as a modem line.
std::unique_ptr<Line> OpenSerialDevice(const std::string& path, std::uint32_t speed_bps);
// A terminal device the door may open for reading and writing.
bool SerialDeviceThere(const std::string& path);

// A connected TCP socket to a listener, or -1.
int ConnectTcp(const std::string& host, const std::string& service);
bool TcpAddressKnown(const std::string& host, const std::string& service);

}  // namespace fizz
