#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/line/caller_charset.h"
#include "platform/line/line_setting.h"

namespace fizz {

class Environment;

// The register block of a FOSSIL call (software interrupt 14h).
struct FossilRegisters {
  std::uint16_t ax = 0;
  std::uint16_t bx = 0;
  std::uint16_t cx = 0;
  std::uint16_t dx = 0;
  // ES:DI of a block write: the CX bytes to send; AX says how many were taken.
  const std::uint8_t* buffer = nullptr;

  std::uint8_t ah() const { return static_cast<std::uint8_t>(ax >> 8); }
  std::uint8_t al() const { return static_cast<std::uint8_t>(ax & 0xFF); }
  void set_ah(std::uint8_t v) { ax = static_cast<std::uint16_t>((ax & 0x00FF) | (v << 8)); }
  void set_al(std::uint8_t v) { ax = static_cast<std::uint16_t>((ax & 0xFF00) | v); }
};

// The FOSSIL functions (AH) and the answers the kit relies on.
namespace fossil {
constexpr std::uint8_t kTransmit = 0x01;
constexpr std::uint8_t kReceive = 0x02;
constexpr std::uint8_t kStatus = 0x03;
constexpr std::uint8_t kInitOld = 0x04;
constexpr std::uint8_t kSetDtr = 0x06;
constexpr std::uint8_t kFlowControl = 0x0F;
constexpr std::uint8_t kWriteBlock = 0x19;
constexpr std::uint8_t kInit = 0x1C;

constexpr std::uint16_t kSignature = 0x1954;  // AX after an initialisation a driver answered
constexpr std::uint16_t kProbePort = 0x00FF;  // DX asking whether a driver is there
constexpr std::uint8_t kRtsCts = 0x02;        // AL of the flow-control call

constexpr std::uint8_t kTimedOut = 0x80;       // AH after a transmit: the driver gave up
constexpr std::uint8_t kDataReady = 0x01;      // AH after a status call
constexpr std::uint8_t kRoomToSend = 0x20;     // AH: the transmit buffer is not full
constexpr std::uint8_t kTransmitEmpty = 0x40;  // AH: the transmit buffer is empty
constexpr std::uint8_t kCarrier = 0x80;        // AL: carrier detect
}  // namespace fossil

// Answers the FOSSIL functions the kit uses: 1Ch and 04h (initialise, AX = 1954h
// back when present), 01h (transmit, waiting for room), 02h (receive), 03h
// (status), 06h (DTR), 0Fh (flow control), 19h (write block: as many bytes as
// fit without waiting), for ports 0..3.
class FossilDriver {
 public:
  virtual ~FossilDriver() = default;
  virtual void Int14(FossilRegisters& regs) = 0;
  // A descriptor that becomes readable when a byte arrives on an open port, or -1.
  virtual int WaitHandle() const = 0;
  // The program is about to block until input arrives: a driver that holds
  // output back to send it in blocks sends it now, so the caller sees the
  // prompt being waited on. True when the wait must not block: a carrier went
  // since the last wait (found by a status poll or by this send), and a lost
  // line no longer wakes a wait, so the program would not see it until the
  // wait ran out.
  virtual bool BeforeWait() { return false; }
  // The connection's speed from the drop file, for a port that is a real
  // serial line; given before the port is initialised.
  virtual void SetLineSpeed(std::uint16_t /*port*/, std::uint32_t /*bps*/) {}
  // The line a drop file hands over for a port (DOOR32.SYS gives the
  // caller's descriptor), offered before the port is initialised. A port
  // whose setting names a line keeps that one.
  virtual void OfferDropFileLine(int /*port*/, const LineSetting& /*line*/) {}
  // The caller's character set a drop file names for a port (BBSDEV.DRP),
  // offered the same way: a FOSSIL_COMn_CHARSET setting for it wins.
  virtual void OfferDropFileCharset(int /*port*/, CharsetSetting /*charset*/) {}
};

// The driver behind each port is the line the setting FOSSIL_COM1..FOSSIL_COM4
// names; "none" for FOSSIL_COM1 means no driver is loaded at all.
std::unique_ptr<FossilDriver> MakeVirtualFossil(const Environment& environment);

// True when the caller's port is the standard streams, so the local console
// must stay off them.
bool CallerOnStandardStreams(const Environment& environment, int port,
                             const std::optional<LineSetting>& from_drop_file);

}  // namespace fizz
