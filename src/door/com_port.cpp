#include <algorithm>

#include "door/door.h"
#include "door/drop_file_line.h"
#include "door/error_log.h"
#include "platform/console/console.h"
#include "platform/fossil/fossil.h"
#include "platform/os/clock.h"
#include "platform/os/environment.h"
#include "platform/os/signals.h"

namespace fizz {

namespace {

using namespace fossil;

// The driver's own transmit wait gives up after 30 s; the kit's wait for room
// in the output buffer gives up just the same instead of hanging the node.
constexpr int kRoomPoll_ms = 10;
constexpr int kRoomWaitLimit_ms = 30000;

// Every call but initialisation and the block write passes a zeroed block
// with AH, AL and DX set.
FossilRegisters Call(Door& door, std::uint8_t function, std::uint8_t al, std::uint16_t dx) {
  FossilRegisters regs;
  regs.set_ah(function);
  regs.set_al(al);
  regs.dx = dx;
  door.platform.fossil.Int14(regs);
  return regs;
}

// A failed wait for room ends the visit; during the exit steps a failed line
// is written off instead, and false says the rest is dropped.
bool RoomToSendOrEnd(Door& door) {
  if (door.WaitForRoomToSend()) return true;
  if (door.Ending) return false;
  if (door.platform.signals.TerminateReceived()) EndProgram(exit_reason::kForcedOut);
  EndProgram(door.ComCarrier() ? exit_reason::kTransmitTimeOut : exit_reason::kCarrierLost);
}

// The driver's transmit waits for room itself, and says when it gave up.
void TransmitWaiting(Door& door, std::uint8_t byte) {
  const FossilRegisters regs = Call(door, kTransmit, byte, door.state.ComPort);
  if ((regs.ah() & kTimedOut) && !door.Ending) EndProgram(exit_reason::kTransmitTimeOut);
}

// The bytes the driver took, at most those passed; a block never waits.
std::size_t WriteBlock(Door& door, std::string_view bytes) {
  const auto count = static_cast<std::uint16_t>(std::min<std::size_t>(bytes.size(), 0xFFFF));
  FossilRegisters regs;
  regs.set_ah(kWriteBlock);
  regs.cx = count;
  regs.dx = door.state.ComPort;
  regs.buffer = reinterpret_cast<const std::uint8_t*>(bytes.data());
  door.platform.fossil.Int14(regs);
  // Held against the count passed, whatever the driver left in CX.
  return std::min<std::size_t>(regs.ax, count);
}

bool InitAnswers(Door& door, std::uint16_t function, std::uint16_t dx) {
  FossilRegisters regs;
  regs.set_ah(static_cast<std::uint8_t>(function));
  regs.bx = 0;
  regs.dx = dx;
  door.platform.fossil.Int14(regs);
  return regs.ax == kSignature;
}

// The speed at the front of the status text ("38400 BAUD,N,8,1"), or 0 when
// there is none that a line could run at.
std::uint32_t LineSpeed(std::string_view baud_text) {
  constexpr std::uint32_t kFastest_bps = 10'000'000;
  std::uint32_t bps = 0;
  for (const char c : baud_text) {
    if (c < '0' || c > '9') break;
    bps = bps * 10 + static_cast<std::uint32_t>(c - '0');
    if (bps > kFastest_bps) return 0;
  }
  return bps;
}

// A setting that names no line is said with its value, so the sysop sees
// the typo (tcp:127.0.0.1:99999) and not only the missing driver.
void SayRefusedLineSetting(Door& door) {
  const std::optional<LineSetting> named = NamedLineSetting(door.platform.environment, door.state.ComPort);
  if (!named || named->kind != LineSetting::Kind::NotAvailable) return;
  const std::string note = "COM" + std::to_string(door.state.ComPort + 1) + " \"" + named->refused + "\": " + named->why;
  door.DosWrite("Bad line setting: " + note + "\r\n");
  LogNotice(door, "Bad line setting", note);
}

// A BBS that runs several nodes in one terminal turns the console off for
// the nodes whose caller is on a line (LOCAL_CONSOLE=OFF); a local visit has
// only this console, so keeps it.
ConsoleRole ConsoleRoleFor(const Door& door, const std::optional<LineSetting>& drop_file_line) {
  if (door.state.LocalMode) return ConsoleRole::LocalVisit;
  const Environment& environment = door.platform.environment;
  if (CallerOnStandardStreams(environment, door.state.ComPort, drop_file_line)) return ConsoleRole::Off;
  if (Door::UpperStr(environment.Get("LOCAL_CONSOLE").value_or("")) == "OFF") return ConsoleRole::Off;
  return ConsoleRole::BesideTheCaller;
}

}  // namespace

// Handle 0 is a caller on standard input, which some BBSes give a door on a
// pty and call a socket: both standard streams then carry the caller, as
// with the stdio setting, even when input alone is open for reading.
std::optional<LineSetting> DropFileLine(const DoorState& state) {
  if (!state.DropFileDescriptor) return std::nullopt;
  LineSetting line = *state.DropFileDescriptor == 0 ? LineSetting{} : DescriptorLineSetting(*state.DropFileDescriptor);
  if (state.DropFileLineRaw) line.telnet = LineSetting::Telnet::Off;
  return line;
}

std::optional<CharsetSetting> DropFileCharsetSetting(const DoorState& state) {
  if (!state.DropFileUtf8) return std::nullopt;
  return *state.DropFileUtf8 ? CharsetSetting::Utf8 : CharsetSetting::Cp437;
}

bool Door::FossilPresent() {
  // Only now, with the drop file read, is it known which line the caller is
  // on and whether it is the standard streams, which the local console must
  // then keep off.
  const std::optional<LineSetting> drop_file_line = DropFileLine(state);
  if (drop_file_line) platform.fossil.OfferDropFileLine(state.ComPort, *drop_file_line);
  if (const std::optional<CharsetSetting> charset = DropFileCharsetSetting(state)) {
    platform.fossil.OfferDropFileCharset(state.ComPort, *charset);
  }
  if (!state.LocalMode) platform.fossil.SetLineSpeed(state.ComPort, LineSpeed(state.BaudText));
  platform.console.Settle(ConsoleRoleFor(*this, drop_file_line));
  FossilInit(state.ComPort);
  if (!state.FossilActive) SayRefusedLineSetting(*this);
  return state.FossilActive;
}

void Door::FossilInit(std::uint8_t port) {
  if (state.LocalMode) {
    state.FossilActive = true;
    return;
  }
  state.FossilInitFunc = kInit;
  state.FossilActive = InitAnswers(*this, state.FossilInitFunc, kProbePort);
  if (!state.FossilActive) {
    state.FossilInitFunc = kInitOld;
    state.FossilActive = InitAnswers(*this, state.FossilInitFunc, kProbePort);
  }
  // Only the port's own answer counts: with no probe answered, 04h is still tried.
  state.FossilActive = InitAnswers(*this, state.FossilInitFunc, port);
}

bool Door::WaitForRoomToSend() {
  while (!ComRoomToSend()) {
    const std::int64_t now_ms = platform.clock.MonotonicMs();
    if (!NoRoomSinceMs) {
      NoRoomSinceMs = now_ms;
      // The caller has stopped taking output: the sysop sees all of it meanwhile.
      platform.console.PresentNow();
    }
    // The BBS ending the door does not wait for a caller who takes no output.
    if (Ending || now_ms - *NoRoomSinceMs >= kRoomWaitLimit_ms || !ComCarrier() ||
        platform.signals.TerminateReceived()) {
      return false;
    }
    platform.clock.Delay(kRoomPoll_ms);
  }
  NoRoomSinceMs.reset();
  return true;
}

void Door::ComSendChar(std::uint8_t byte) {
  if (state.LocalMode) return;
  if (state.OutBuffMode || RoomToSendOrEnd(*this)) TransmitWaiting(*this, byte);
}

// Room is polled before the first block, and again only after a block the
// driver could not take whole; with OutBuffMode the driver's own wait in its
// transmit paces the output instead.
void Door::ComSendBytes(std::string_view bytes) {
  if (state.LocalMode) return;
  while (!bytes.empty()) {
    if (!state.OutBuffMode && !RoomToSendOrEnd(*this)) return;
    bytes.remove_prefix(WriteBlock(*this, bytes));
    if (state.OutBuffMode && !bytes.empty()) {
      TransmitWaiting(*this, static_cast<std::uint8_t>(bytes.front()));
      bytes.remove_prefix(1);
    }
  }
}

std::uint8_t Door::ComReadChar(std::uint8_t port) { return Call(*this, kReceive, 0, port).al(); }

bool Door::ComCharReady(std::uint8_t port) {
  return (Call(*this, kStatus, 0, port).ah() & kDataReady) != 0;
}

bool Door::ComCarrier() {
  return (Call(*this, kStatus, 0, state.ComPort).al() & kCarrier) != 0;
}

std::uint8_t Door::ComStatus() { return Call(*this, kStatus, 0, state.ComPort).ah(); }

bool Door::ComRoomToSend() {
  if (state.LocalMode) return true;
  return (ComStatus() & kRoomToSend) != 0;
}

void Door::ComSetDtr(std::uint8_t on) { Call(*this, kSetDtr, on, state.ComPort); }

void Door::ComFlowControl() { Call(*this, kFlowControl, kRtsCts, state.ComPort); }

void Door::DoorHangUp() {
  constexpr int kDtrLow_ms = 700;
  ComSetDtr(0);
  Pause(kDtrLow_ms);
  ComSetDtr(1);
}

}  // namespace fizz
