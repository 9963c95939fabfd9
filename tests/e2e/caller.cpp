/*
 * Plays the remote caller in end-to-end tests. Bytes from the door are read from a descriptor,
 * passed through the telnet client when there is one, recorded, and fed to a model terminal whose
 * screen the tests question. Keys and the terminal's own answers go back the same way. The waiting
 * calls work by reading in short steps, so nothing is received unless a test is waiting or
 * flooding.
 */
#include "e2e/caller.h"

#include <libtelnet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <utility>

#include "e2e/child_process.h"

namespace fizz::testing {

namespace {

// Each row gives an option, whether this client will do it itself, and whether it lets the door do
// it. For ECHO that means the client does not echo but the door may. The row with -1 ends the
// table for libtelnet.
constexpr std::array<telnet_telopt_t, 7> kClientOptions{{
    {TELNET_TELOPT_TTYPE, TELNET_WILL, TELNET_DONT},
    {TELNET_TELOPT_NAWS, TELNET_WILL, TELNET_DONT},
    {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_ECHO, TELNET_WONT, TELNET_DO},
    {TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO},
    {38, TELNET_WILL, TELNET_DO},  // encryption: asked for, as real clients do, and refused
    {-1, 0, 0},
}};

}  // namespace

// libtelnet keeps both the table's address and this for its callbacks, so the table must be static
// and the object must not move.
TelnetClient::TelnetClient(std::string terminal_type)
    : telnet_(telnet_init(kClientOptions.data(), &TelnetClient::OnEvent, 0, this), telnet_free),
      terminal_type_(std::move(terminal_type)) {}

TelnetClient::~TelnetClient() = default;

std::string TelnetClient::Opening() {
  // These calls send nothing themselves: each raises a send event, OnEvent collects the bytes, and
  // TakeOutgoing hands them over together.
  telnet_negotiate(telnet_.get(), TELNET_DO, 38);
  telnet_negotiate(telnet_.get(), TELNET_WILL, 38);
  telnet_negotiate(telnet_.get(), TELNET_DO, TELNET_TELOPT_SGA);
  telnet_negotiate(telnet_.get(), TELNET_WILL, TELNET_TELOPT_TTYPE);
  telnet_negotiate(telnet_.get(), TELNET_WILL, TELNET_TELOPT_NAWS);
  return TakeOutgoing();
}

std::string TelnetClient::Receive(std::string_view wire) {
  // Needed because the last call moved the string out, which leaves its content unspecified.
  // telnet_recv then fills it through OnEvent before returning; a command split between two reads
  // is finished by the next call.
  screen_.clear();
  telnet_recv(telnet_.get(), wire.data(), wire.size());
  return std::move(screen_);
}

std::string TelnetClient::Encode(std::string_view typed) {
  // Doubles any 0xFF byte, which would otherwise start a telnet command.
  telnet_send(telnet_.get(), typed.data(), typed.size());
  return TakeOutgoing();
}

std::string TelnetClient::TakeOutgoing() { return std::exchange(outgoing_, std::string()); }

void TelnetClient::OnEvent(telnet_t* telnet, telnet_event_t* event, void* self_pointer) {
  auto& self = *static_cast<TelnetClient*>(self_pointer);
  switch (event->type) {
    case TELNET_EV_DATA:
      self.screen_.append(event->data.buffer, event->data.size);
      break;
    case TELNET_EV_SEND:
      self.outgoing_.append(event->data.buffer, event->data.size);
      break;
    case TELNET_EV_TTYPE:
      if (event->ttype.cmd == TELNET_TTYPE_SEND) telnet_ttype_is(telnet, self.terminal_type_.c_str());
      break;
    case TELNET_EV_DO:
      // The window size goes out only once the door has agreed to it, as two 16-bit numbers, high
      // byte first: 0, 80 is 80 columns and 0, 25 is 25 rows.
      if (event->neg.telopt == TELNET_TELOPT_NAWS) {
        const char size[] = {0, 80, 0, 25};
        telnet_subnegotiation(telnet, TELNET_TELOPT_NAWS, size, sizeof size);
      }
      break;
    default:
      break;
  }
}

// Takes ownership of fd, which Hangs or the destructor closes.
Caller::Caller(int fd, std::unique_ptr<TelnetClient> telnet, ModelTerminal::Reads reads, bool answers_reports)
    : fd_(fd), telnet_(std::move(telnet)), terminal_(AnsiInterpreter::Profile::BbsTerminal, reads, answers_reports) {}

Caller::~Caller() { Hangs(); }

void Caller::Type(std::string_view keys) { SendRaw(telnet_ ? telnet_->Encode(keys) : std::string(keys)); }

void Caller::SendRaw(std::string_view wire) {
  std::string_view left = wire;
  // A write may take only part of the bytes, so the rest is tried again. An interrupted write is
  // repeated; another failure drops what is left without a report.
  while (fd_ >= 0 && !left.empty()) {
    const ssize_t n = write(fd_, left.data(), left.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    left.remove_prefix(static_cast<std::size_t>(n));
  }
}

bool Caller::ReadSome(ChildProcess& door, int timeout_ms) {
  // Comes before the end-of-line check, so the door's output is drained even after the line has
  // closed; a full pipe would block the door.
  door.ReadAvailable();
  if (fd_ < 0 || closed_) return false;
  pollfd watched{fd_, POLLIN, 0};
  // Nothing to read in time is not the end of the line, so the answer is still true.
  if (poll(&watched, 1, timeout_ms) <= 0) return true;
  char chunk[4096];
  const ssize_t n = read(fd_, chunk, sizeof chunk);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;
  if (n <= 0) {
    closed_ = true;  // end of file, or EIO from a pty whose other side went
    return false;
  }
  std::string bytes(chunk, static_cast<std::size_t>(n));
  if (telnet_) {
    bytes = telnet_->Receive(bytes);
    // Negotiation answers are sent raw because they are already telnet; the terminal's answers
    // below go through Type, to be encoded like keys.
    SendRaw(telnet_->TakeOutgoing());  // the client's answers to the door's negotiation
  }
  received_ += bytes;
  terminal_.Feed(bytes);
  Type(terminal_.TakeAnswers());  // where its cursor is, when the door asks
  return true;
}

void Caller::Flood(std::string_view wire, ChildProcess& door) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (fd_ >= 0 && !wire.empty() && std::chrono::steady_clock::now() < deadline) {
    // Sends at most 4096 bytes without blocking, and a closed line gives an error instead of
    // SIGPIPE. After a successful send the read does not wait; when the buffer was full it waits
    // up to 5 ms for the door to catch up.
    const ssize_t n = send(fd_, wire.data(), std::min<std::size_t>(wire.size(), 4096), MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n > 0) wire.remove_prefix(static_cast<std::size_t>(n));
    if (n < 0 && errno != EAGAIN && errno != EINTR) return;
    if (!ReadSome(door, n > 0 ? 0 : 5)) return;
  }
}

bool Caller::WaitFor(const std::string& text, ChildProcess& door) {
  return WaitUntil([&] { return Shows(text); }, door);
}

bool Caller::WaitForRow(int row, const std::string& text, ChildProcess& door) {
  return WaitUntil([&] { return terminal_.RowShows(row, text); }, door);
}

bool Caller::WaitUntil(const std::function<bool()>& shown, ChildProcess& door) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (!shown() && std::chrono::steady_clock::now() < deadline) {
    if (!ReadSome(door, 20)) break;
  }
  // Asked once more, since the last read before the deadline or the end of the line may have
  // brought the text.
  return shown();
}

bool Caller::WaitForQuiet(ChildProcess& door, std::chrono::milliseconds quiet, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  auto last_byte = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() < deadline) {
    const std::size_t before = received_.size();
    if (!ReadSome(door, 20)) return false;
    const auto now = std::chrono::steady_clock::now();
    // Only bytes left after the telnet client count, so negotiation alone does not break the
    // quiet.
    if (received_.size() != before) last_byte = now;
    if (now - last_byte >= quiet) return true;
  }
  return false;
}

void Caller::Hangs() {
  if (fd_ >= 0) close(fd_);
  // Makes a second call harmless: the destructor calls this again, and the old number may by then
  // belong to another file.
  fd_ = -1;
}

}  // namespace fizz::testing
