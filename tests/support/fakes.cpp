#include "support/fakes.h"

#include <stdexcept>

namespace fizz::testing {

std::uint8_t FakeKeyboard::ReadKey() {
  // Fails loudly, since a read with nothing queued could never be satisfied.
  if (keys_.empty()) throw std::logic_error("ReadKey with no key pressed");
  std::uint8_t key = keys_.front();
  keys_.pop_front();
  return key;
}

bool FakeFossil::HasInput() const {
  for (const Port& port : ports) {
    // Bytes queued on a port that was not initialised do not wake the waiter.
    if (port.initialised && !port.inbound.empty()) return true;
  }
  return false;
}

std::uint16_t FakeFossil::StatusWord(const Port& port) {
  std::uint8_t ah = 0;
  if (!port.inbound.empty()) ah |= fossil::kDataReady;
  if (port.room_to_send) ah |= fossil::kRoomToSend | fossil::kTransmitEmpty;
  const std::uint8_t al = port.carrier ? fossil::kCarrier : 0x00;
  // AH carries the buffer state and AL the carrier, as one 16-bit word.
  return static_cast<std::uint16_t>((ah << 8) | al);
}

void FakeFossil::Int14(FossilRegisters& regs) {
  // Copied before the switch changes the registers, so tests see the call as it was made.
  calls.push_back(regs);
  const std::uint8_t function = regs.ah();
  const bool probe = regs.dx == fossil::kProbePort;
  Port* port = regs.dx < ports.size() ? &ports[regs.dx] : nullptr;
  switch (function) {
    case fossil::kInit:
    case fossil::kInitOld: {
      const bool answers_this =
          answers == Answers::Both || (answers == Answers::Only04h && function == fossil::kInitOld);
      // AX stays as the caller set it, so no signature appears.
      if (!answers_this) return;
      regs.ax = fossil::kSignature;
      // A probe gets the signature but opens no port.
      if (!probe && port != nullptr) port->initialised = true;
      return;
    }
    case fossil::kTransmit:
      if (port == nullptr) return;
      if (port->transmit_times_out) {
        regs.set_ah(fossil::kTimedOut);
        return;
      }
      port->sent.push_back(static_cast<char>(regs.al()));
      regs.ax = StatusWord(*port);  // a transmit answers as a status call would
      return;
    case fossil::kWriteBlock:  // takes the whole block, unless the buffer is full
      if (port == nullptr) return;
      // AX returns the count taken, and the append below uses it: a full buffer gives 0 and sends
      // nothing.
      regs.ax = port->room_to_send ? regs.cx : 0;
      port->sent.append(reinterpret_cast<const char*>(regs.buffer), regs.ax);
      return;
    case fossil::kReceive:
      if (port == nullptr || port->inbound.empty()) return;
      regs.ax = port->inbound.front();
      port->inbound.pop_front();
      return;
    case fossil::kStatus: {
      if (port == nullptr || !port->initialised) {
        regs.ax = 0;
        return;
      }
      regs.ax = StatusWord(*port);
      return;
    }
    case fossil::kSetDtr:
      if (port != nullptr) port->dtr.push_back(regs.al());
      return;
    case fossil::kFlowControl:
      if (port != nullptr) port->flow_control = regs.al() == fossil::kRtsCts;
      return;
    default:
      return;
  }
}

void FakeWaiter::WaitForInput(int timeout_ms) {
  // Time stands still when input is ready, even if the hook has only just queued it.
  if (ReadyAfter(on_idle)) return;
  idle_ms += timeout_ms;
  clock_.Advance(timeout_ms);
}

void FakeWaiter::Pause(int timeout_ms) {
  if (ReadyAfter(on_pause)) return;
  clock_.Delay(timeout_ms);
}

bool FakeWaiter::ReadyAfter(const std::function<void()>& hook) const {
  if (Ready()) return true;
  if (!hook) return false;
  hook();
  return Ready();
}

std::optional<std::string> FakeEnvironment::Get(const std::string& name) const {
  auto it = values.find(name);
  if (it == values.end()) return std::nullopt;
  return it->second;
}

int ScriptedRandom::Next(int n) {
  asked.push_back(n);
  // Returns before the modulo, which would divide by zero, and leaves the scripted value for the
  // next draw.
  if (n < 1) return 0;
  if (values.empty()) return 0;
  int value = values.front();
  values.pop_front();
  // A scripted 7 drawn with n of 5 gives 2.
  return value % n;
}

}  // namespace fizz::testing
