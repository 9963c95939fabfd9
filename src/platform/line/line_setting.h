#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fizz {

class Environment;

// The ports a FOSSIL driver answers for: 0..3, COM1..COM4.
constexpr int kPortCount = 4;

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

}  // namespace fizz
