#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/console/ansi_interpreter.h"
#include "platform/console/screen_memory.h"
#include "support/model_terminal.h"

struct telnet_t;
union telnet_event_t;

namespace fizz::testing {

class ChildProcess;

// A telnet client as a BBS caller's terminal program runs one, on libtelnet:
// it will tell its terminal type and window size, lets the door echo and
// suppress go-ahead, and takes binary both ways.
class TelnetClient {
 public:
  explicit TelnetClient(std::string terminal_type);
  ~TelnetClient();
  TelnetClient(const TelnetClient&) = delete;
  TelnetClient& operator=(const TelnetClient&) = delete;

  // The opening a real client sends before anything else.
  std::string Opening();
  // The door's bytes in: what is for the screen; answers go to Outgoing().
  std::string Receive(std::string_view wire);
  std::string Encode(std::string_view typed);  // the caller's keys on the wire
  std::string TakeOutgoing();

 private:
  static void OnEvent(telnet_t* telnet, telnet_event_t* event, void* self);
  std::unique_ptr<telnet_t, void (*)(telnet_t*)> telnet_;
  std::string terminal_type_;
  std::string screen_;
  std::string outgoing_;
};

// The caller's end of the door's line: what it types goes out (through the
// telnet client when there is one), what the door sends is read through the
// BBS client screen model, by a terminal reading CP437 (a BBS terminal
// program) or UTF-8, which answers cursor reports. The door's own standard
// output is kept drained.
class Caller {
 public:
  Caller(int fd, std::unique_ptr<TelnetClient> telnet = nullptr,
         ModelTerminal::Reads reads = ModelTerminal::Reads::Cp437, bool answers_reports = true);
  ~Caller();
  Caller(const Caller&) = delete;
  Caller& operator=(const Caller&) = delete;

  void Type(std::string_view keys);
  void SendRaw(std::string_view wire);  // bytes on the wire as they are
  // A socket caller's flood of bytes on the wire, read back as it goes, so
  // neither side waits on the other's full buffer.
  void Flood(std::string_view wire, ChildProcess& door);
  TelnetClient* Telnet() { return telnet_.get(); }
  // Reads until the screen shows the text; false after 15 s or at the end of the line.
  bool WaitFor(const std::string& text, ChildProcess& door);
  bool WaitForRow(int row, const std::string& text, ChildProcess& door);
  // Reads until the door has sent nothing for quiet_ms; false when it did not
  // go quiet within the timeout or the line ended.
  bool WaitForQuiet(ChildProcess& door, std::chrono::milliseconds quiet, std::chrono::milliseconds timeout);
  void Hangs();  // closes the caller's end
  int Fd() const { return fd_; }

  bool Shows(const std::string& text) const { return terminal_.Shows(text); }
  std::string Screen() const { return terminal_.Text(); }
  const ScreenMemory& Cells() const { return terminal_.Screen(); }
  const std::string& Received() const { return received_; }

 private:
  bool ReadSome(ChildProcess& door, int timeout_ms);  // false at the end of the line
  bool WaitUntil(const std::function<bool()>& shown, ChildProcess& door);

  int fd_ = -1;
  std::unique_ptr<TelnetClient> telnet_;
  ModelTerminal terminal_;
  std::string received_;  // the screen's bytes as received, after the telnet client
  bool closed_ = false;
};

}  // namespace fizz::testing
