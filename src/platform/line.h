#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/telnet_codec.h"

namespace fizz {

class Environment;

// What stands behind one port of the virtual FOSSIL driver: a byte stream to
// the caller. The driver does the buffering; a line only moves bytes, never
// waiting, and says when the other end is gone.
class Line {
 public:
  enum class Status {
    Ok,          // bytes moved (possibly none on a send that found no room)
    WouldBlock,  // nothing could move now
    Closed,      // the other end is gone: end of file, hang-up, broken pipe, carrier
  };
  struct Result {
    Status status = Status::Ok;
    std::size_t bytes = 0;
  };

  virtual ~Line() = default;
  virtual Result Receive(std::span<std::uint8_t> into) = 0;
  virtual Result Send(std::span<const std::uint8_t> bytes) = 0;
  // Descriptors to poll: readable when bytes may have arrived, writable when
  // there may be room to send.
  virtual int ReceiveHandle() const = 0;
  virtual int SendHandle() const = 0;
  // Dropping DTR: the other end sees the hang-up and the line is gone.
  virtual void HangUp() = 0;
  // Raising DTR again after a hang-up; only a modem line has a DTR to raise.
  virtual void RaiseDtr() {}
  // What the caller's telnet client has said of its terminal, when it has.
  virtual std::optional<std::string> TerminalType() const { return std::nullopt; }
  virtual std::optional<WindowSize> Window() const { return std::nullopt; }
};

// The line a FOSSIL_COMn setting (or a --line option) names:
//   stdio | fd:N | tcp:HOST:PORT | /a/device/path | none
// with an optional telnet: or raw: in front to force the protocol on or off.
struct LineSetting {
  enum class Kind {
    StandardStreams,  // "stdio", and the default
    Descriptor,       // "fd:N"
    Tcp,              // "tcp:HOST:PORT"
    Device,           // a path: a serial port, or a pty standing in for one
    None,             // "none"
    NotAvailable,     // anything else
  };
  // Telnet is on by default where the line is a socket the door inherited (the
  // caller's own connection), off on a tcp: bridge and on devices.
  enum class Telnet { Default, On, Off };

  Kind kind = Kind::StandardStreams;
  Telnet telnet = Telnet::Default;
  std::string host;             // Tcp
  std::string service;          // Tcp: the port
  std::string path;             // Device
  std::uint32_t speed_bps = 0;  // Device: the connection's speed, 0 to keep the port's own
  int fd = -1;                  // Descriptor
  // NotAvailable: the setting as written and why no line is made of it.
  std::string refused;
  std::string why;
};

LineSetting ParseLineSetting(std::string_view text);
// The line of an inherited descriptor, as "fd:N" names it.
LineSetting DescriptorLineSetting(int fd);

// The setting for port 0..3 (FOSSIL_COM1..FOSSIL_COM4).
LineSetting LineSettingFor(const Environment& environment, int port);
// The same, or nothing when no setting names the port's line.
std::optional<LineSetting> NamedLineSetting(const Environment& environment, int port);

// The line a port uses: the one its setting names; else the one the drop file
// handed over (DOOR32.SYS); else the standard streams.
LineSetting PortLineSetting(const Environment& environment, int port,
                            const std::optional<LineSetting>& from_drop_file);

// Whether the line could be opened now, without taking it over.
bool LineIsThere(const LineSetting& setting);

// Opens the line, or nothing when it cannot be opened.
std::unique_ptr<Line> OpenLine(const LineSetting& setting);

}  // namespace fizz
