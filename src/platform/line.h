#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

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
    Closed,      // the other end is gone: end of file, hang-up, broken pipe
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
  // Dropping DTR: the line is shut and the other end sees the hang-up.
  virtual void HangUp() = 0;
};

// The line a FOSSIL_COMn setting names.
struct LineSetting {
  enum class Kind {
    StandardStreams,  // "stdio", and the default
    Descriptor,       // "fd:N"
    None,             // "none"
    NotAvailable,     // a device path, "tcp:", "telnet:", or anything unknown
  };
  Kind kind = Kind::StandardStreams;
  int fd = -1;  // for Descriptor
};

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
