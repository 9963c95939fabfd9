#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace fizz {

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
  // Whether the caller's bytes arrive on a socket; a line that has looked at
  // its descriptor already says so without asking the system again.
  virtual bool ReceivesOnSocket() const;
};

}  // namespace fizz
