#include "platform/fossil/virtual_fossil.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <deque>
#include <span>
#include <vector>

#include "platform/line/caller_charset.h"
#include "platform/line/line.h"
#include "platform/line/line_setting.h"
#include "platform/line/open_line.h"
#include "platform/os/descriptor_wait.h"
#include "platform/os/signal_flags.h"

namespace fizz {

namespace {

using namespace fossil;

constexpr std::uint8_t kAlwaysSet = 0x08;  // AL of a status call, set by every FOSSIL

// Large enough that a screen streams out in a few writes of many kilobytes.
constexpr std::size_t kTransmitBufferSize = 16384;
constexpr std::size_t kReceiveBufferSize = 4096;

using Steady = std::chrono::steady_clock;

struct Port {
  LineSetting setting;
  CharsetSetting charset = CharsetSetting::Default;
  bool named = false;  // a FOSSIL_COMn setting chose the line
  std::unique_ptr<Line> line;  // set once the port is initialised
  bool carrier = false;
  bool carrier_went = false;  // lost since the last wait began
  bool stalled = false;  // a transmit gave up on this line
  std::vector<std::uint8_t> transmit;
  Steady::time_point oldest_unsent{};  // when the first byte now in `transmit` came
  // Since when the line has taken none of what waits in `transmit`: every
  // wait on one stall (the kit's for room, a transmit, the drain at the end)
  // counts from here, so a stall gets one bound, not one per wait.
  Steady::time_point stalled_since{};
  std::deque<std::uint8_t> receive;
  // The line's input has ended with bytes still in `receive`: they are keys
  // the caller typed before going, read (and answered) before the carrier
  // goes, at the first wait for a key once they are all read.
  bool input_ended = false;
  Steady::time_point last_fetch{};
  bool fetch_due = true;  // the next status poll reads the line whatever the time
};

// The driver as a FOSSIL of old behaves: bytes to send are kept in a transmit
// buffer and written to the line in blocks; bytes that arrived are kept in a
// receive buffer; status polls report both and the carrier.
class VirtualFossil final : public FossilDriver {
 public:
  VirtualFossil(const Environment& environment, FossilTimeouts timeouts)
      : timeouts_(timeouts), coalesce_(std::chrono::milliseconds(timeouts.coalesce_ms)) {
    for (int i = 0; i < kPortCount; ++i) {
      Port& port = ports_[static_cast<std::size_t>(i)];
      port.setting = LineSettingFor(environment, i);
      port.charset = CharsetSettingFor(environment, i);
      port.named = NamedLineSetting(environment, i).has_value();
    }
  }

  ~VirtualFossil() override {
    for (Port& port : ports_) Drain(port);
  }

  VirtualFossil(const VirtualFossil&) = delete;
  VirtualFossil& operator=(const VirtualFossil&) = delete;

  void Int14(FossilRegisters& regs) override {
    const std::uint8_t function = regs.ah();
    if (function == kInit || function == kInitOld) {
      Initialise(regs);
      return;
    }
    Port* port = regs.dx < kPortCount ? &ports_[regs.dx] : nullptr;
    if (port == nullptr || !port->line) {
      // No data, no carrier, no byte taken.
      if (function == kStatus || function == kWriteBlock) regs.ax = 0;
      return;
    }
    NoticeEndSignal(*port);
    switch (function) {
      case kTransmit:
        Transmit(*port, regs);
        break;
      case kWriteBlock:
        WriteBlock(*port, regs);
        break;
      case kReceive:
        Receive(*port, regs);
        break;
      case kStatus:
        Status(*port, regs);
        break;
      case kSetDtr:
        if (regs.al() == 0) {
          HangUp(*port);
        } else {
          port->line->RaiseDtr();
        }
        break;
      case kFlowControl:  // the OS paces these lines itself
      default:
        break;
    }
  }

  bool BeforeWait() override {
    bool carrier_went = false;
    for (Port& port : ports_) {
      Flush(port);
      LoseCarrierOnceKeysAreRead(port);
      port.fetch_due = true;  // what woke the wait is read at the next poll
      carrier_went = carrier_went || port.carrier_went;
      port.carrier_went = false;
    }
    return carrier_went;
  }

  void SetLineSpeed(std::uint16_t port, std::uint32_t bps) override {
    if (port < kPortCount) ports_[port].setting.speed_bps = bps;
  }

  void OfferDropFileLine(int port, const LineSetting& line) override {
    if (port < 0 || port >= kPortCount) return;
    Port& chosen = ports_[static_cast<std::size_t>(port)];
    if (!chosen.named && !chosen.line) chosen.setting = line;
  }

  void OfferDropFileCharset(int port, CharsetSetting charset) override {
    if (port < 0 || port >= kPortCount) return;
    Port& chosen = ports_[static_cast<std::size_t>(port)];
    if (chosen.charset == CharsetSetting::Default && !chosen.line) chosen.charset = charset;
  }

  int WaitHandle() const override {
    for (const Port& port : ports_) {
      if (port.line && port.carrier && !port.input_ended) return port.line->ReceiveHandle();
    }
    return -1;
  }

 private:
  // The probe (DX = 00FFh) opens nothing; a port opens its line once.
  void Initialise(FossilRegisters& regs) {
    if (regs.dx == kProbePort) {
      regs.ax = kSignature;
      return;
    }
    if (regs.dx >= kPortCount) return;
    Port& port = ports_[regs.dx];
    if (!port.line) {
      // The caller's terminal is asked its character set here, once, before
      // the door shows it anything.
      port.line = InCallerCharset(OpenLine(port.setting), port.charset);
      if (!port.line) return;  // AX unchanged: no driver answered for this port
      port.carrier = true;
    }
    regs.ax = kSignature;
  }

  void Transmit(Port& port, FossilRegisters& regs) {
    if (port.carrier && port.transmit.size() == kTransmitBufferSize) {
      const Wait room = WaitForProgress(port, timeouts_.transmit_ms);
      if (room == Wait::TimedOut) {
        port.stalled = true;
        regs.ax = StatusWord(port);
        regs.set_ah(regs.ah() | kTimedOut);
        return;
      }
      if (room == Wait::Interrupted) {
        regs.ax = StatusWord(port);  // the byte is lost; the caller is leaving anyway
        return;
      }
    }
    const std::uint8_t byte = regs.al();
    Buffer(port, std::span(&byte, 1));
    regs.ax = StatusWord(port);
  }

  // Takes as much of the block as fits, never waiting for room.
  static void WriteBlock(Port& port, FossilRegisters& regs) {
    const std::size_t room = port.carrier ? kTransmitBufferSize - port.transmit.size() : regs.cx;
    const std::size_t taken = std::min<std::size_t>(regs.cx, room);
    Buffer(port, std::span(regs.buffer, taken));
    regs.ax = static_cast<std::uint16_t>(taken);
  }

  // With the carrier gone the bytes are dropped, as a UART sends into nothing.
  static void Buffer(Port& port, std::span<const std::uint8_t> bytes) {
    if (!port.carrier || bytes.empty()) return;
    if (port.transmit.empty()) port.oldest_unsent = port.stalled_since = Steady::now();
    port.transmit.insert(port.transmit.end(), bytes.begin(), bytes.end());
  }

  // Waits for the caller's byte as a FOSSIL does; the kit asks only after a
  // status poll said one is there. Ends with AL = 0 when the line is gone.
  // Output stays buffered while keys are there to hand out, so a paste costs
  // a write per block of echoes rather than one per key; only a receive that
  // must wait sends it first, so the caller sees what is waited on.
  void Receive(Port& port, FossilRegisters& regs) {
    if (port.receive.empty()) Fetch(port, Steady::now());
    while (port.receive.empty() && port.carrier) {
      Flush(port);
      if (LoseCarrierOnceKeysAreRead(port)) break;
      if (WaitFor(port.line->ReceiveHandle(), POLLIN, -1) == Wait::Interrupted) break;
      Fetch(port, Steady::now());
    }
    regs.ax = 0;
    if (!port.receive.empty()) {
      regs.set_al(port.receive.front());
      port.receive.pop_front();
    }
  }

  // The kit polls the status before each piece of output it sends and in
  // every turn of a wait; while it streams, the polls answer from the
  // buffers. Output that has waited the coalescing time, or fills the
  // buffer, goes out; the line is read when that time has passed since the
  // last read, or after a wait.
  void Status(Port& port, FossilRegisters& regs) const {
    const Steady::time_point now = Steady::now();
    const bool full = port.transmit.size() == kTransmitBufferSize;
    if (full || (!port.transmit.empty() && now - port.oldest_unsent >= coalesce_)) Flush(port);
    if (port.fetch_due || now - port.last_fetch >= coalesce_) Fetch(port, now);
    regs.ax = StatusWord(port);
  }

  void HangUp(Port& port) {
    if (!port.carrier) return;
    Flush(port);
    port.line->HangUp();
    LoseCarrier(port);
  }

  static std::uint16_t StatusWord(const Port& port) {
    std::uint8_t ah = 0;
    if (!port.receive.empty()) ah |= kDataReady;
    if (port.transmit.size() < kTransmitBufferSize) ah |= kRoomToSend;
    if (port.transmit.empty()) ah |= kTransmitEmpty;
    const std::uint8_t al = kAlwaysSet | (port.carrier ? kCarrier : 0);
    return static_cast<std::uint16_t>((ah << 8) | al);
  }

  // SIGHUP means the caller is gone: from then on the line is treated as
  // carrier lost. After SIGTERM the caller is still there to read why the door
  // ends, so the line stays; every wait on it gives up at once all the same.
  static void NoticeEndSignal(Port& port) {
    if (port.carrier && HangUpArrived()) LoseCarrier(port);
  }

  // A wait for keys after the last one the caller sent before going: the
  // carrier goes now, what the door sent in answer already written.
  static bool LoseCarrierOnceKeysAreRead(Port& port) {
    if (!port.carrier || !port.input_ended || !port.receive.empty()) return false;
    LoseCarrier(port);
    return true;
  }

  static void EndInput(Port& port) {
    if (port.receive.empty()) {
      LoseCarrier(port);
    } else {
      port.input_ended = true;
    }
  }

  static void LoseCarrier(Port& port) {
    port.carrier = false;
    port.carrier_went = true;
    port.transmit.clear();  // nobody is there to read it
  }

  // Writes what the line takes now; true when any byte went.
  static bool Flush(Port& port) {
    if (!port.carrier || port.transmit.empty()) return false;
    const Line::Result result = port.line->Send(port.transmit);
    if (result.status == Line::Status::Closed) {
      LoseCarrier(port);
      return false;
    }
    port.transmit.erase(port.transmit.begin(), port.transmit.begin() + static_cast<std::ptrdiff_t>(result.bytes));
    if (result.bytes == 0) return false;
    port.stalled_since = Steady::now();
    return true;
  }

  // Moves what has arrived into the receive buffer, without waiting, reading
  // on until the line has no more so that an end of file right behind the
  // last bytes is seen at once. Bytes that arrived before the other end went
  // stay readable.
  static void Fetch(Port& port, Steady::time_point now) {
    port.last_fetch = now;
    port.fetch_due = false;
    std::array<std::uint8_t, kReceiveBufferSize> chunk{};
    while (port.carrier && !port.input_ended && port.receive.size() < kReceiveBufferSize) {
      const std::size_t room = kReceiveBufferSize - port.receive.size();
      const Line::Result result = port.line->Receive(std::span(chunk.data(), room));
      if (result.status == Line::Status::Closed) EndInput(port);
      if (result.status != Line::Status::Ok) return;
      port.receive.insert(port.receive.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(result.bytes));
    }
  }

  // Writes until a byte goes, the line is gone, or timeout_ms have passed
  // since the line last took any.
  static Wait WaitForProgress(Port& port, int timeout_ms) {
    while (port.carrier && !port.transmit.empty() && !Flush(port)) {
      if (!port.carrier) break;
      const auto left = std::chrono::milliseconds(timeout_ms) - (Steady::now() - port.stalled_since);
      if (left <= Steady::duration::zero()) return Wait::TimedOut;
      const Wait wait = WaitFor(port.line->SendHandle(), POLLOUT,
                                static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count()));
      if (wait != Wait::Ready) return wait;
    }
    return Wait::Ready;
  }

  // Whatever is still buffered when the driver goes reaches the caller,
  // unless the line is dead or stalled, or an end signal came.
  void Drain(Port& port) const {
    NoticeEndSignal(port);
    while (port.carrier && !port.stalled && !port.transmit.empty()) {
      if (WaitForProgress(port, timeouts_.drain_at_close_ms) != Wait::Ready) return;
    }
  }

  FossilTimeouts timeouts_;
  Steady::duration coalesce_;
  std::array<Port, kPortCount> ports_{};
};

// FOSSIL_COM1=none: no driver is loaded, so nothing answers at all.
class NoFossil final : public FossilDriver {
 public:
  void Int14(FossilRegisters&) override {}
  int WaitHandle() const override { return -1; }
};

bool SameFile(int fd, int other_fd) {
  struct stat one {};
  struct stat other {};
  return fstat(fd, &one) == 0 && fstat(other_fd, &other) == 0 && one.st_dev == other.st_dev &&
         one.st_ino == other.st_ino;
}

// A descriptor line may be the standard streams under another name.
bool OnStandardStreams(const LineSetting& setting) {
  if (setting.kind == LineSetting::Kind::StandardStreams) return true;
  if (setting.kind != LineSetting::Kind::Descriptor) return false;
  if (setting.fd == STDIN_FILENO || setting.fd == STDOUT_FILENO) return true;
  return SameFile(setting.fd, STDIN_FILENO) || SameFile(setting.fd, STDOUT_FILENO);
}

bool NoDriverLoaded(const Environment& environment) {
  return LineSettingFor(environment, 0).kind == LineSetting::Kind::None;
}

}  // namespace

std::unique_ptr<FossilDriver> MakeVirtualFossil(const Environment& environment, FossilTimeouts timeouts) {
  if (NoDriverLoaded(environment)) return std::make_unique<NoFossil>();
  return std::make_unique<VirtualFossil>(environment, timeouts);
}

std::unique_ptr<FossilDriver> MakeVirtualFossil(const Environment& environment) {
  return MakeVirtualFossil(environment, FossilTimeouts{});
}

// Without a driver the caller cannot be anywhere, and the sysop must see the
// warning on the local console.
bool CallerOnStandardStreams(const Environment& environment, int port,
                             const std::optional<LineSetting>& from_drop_file) {
  if (port < 0 || port >= kPortCount || NoDriverLoaded(environment)) return false;
  return OnStandardStreams(PortLineSetting(environment, port, from_drop_file));
}

}  // namespace fizz
