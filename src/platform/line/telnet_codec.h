#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

struct telnet_t;
union telnet_event_t;

namespace fizz {

// The window size a telnet client reports (NAWS).
struct WindowSize {
  int columns = 0;
  int rows = 0;
};

// The Telnet protocol on a caller's socket, as bytes in and bytes out with no
// I/O of its own. The door offers to echo and to suppress go-ahead, asks for
// binary both ways so CP437 passes whole, asks for the window size and the
// terminal type, and refuses every other option. Commands and
// subnegotiations never reach the game.
class TelnetCodec {
 public:
  struct Fed {
    std::string data;   // the caller's own bytes
    std::string reply;  // protocol answers to send back, in order
  };

  TelnetCodec();
  ~TelnetCodec();
  TelnetCodec(const TelnetCodec&) = delete;
  TelnetCodec& operator=(const TelnetCodec&) = delete;

  // The door's side of the opening negotiation, sent once at the start.
  std::string Opening();
  Fed Feed(std::span<const std::uint8_t> bytes);
  // The door's bytes as they go on the wire: 0xFF doubled.
  std::string Encode(std::span<const std::uint8_t> bytes);

  const std::optional<std::string>& TerminalType() const { return terminal_type_; }
  const std::optional<WindowSize>& Window() const { return window_; }

 private:
  static void OnEvent(telnet_t* telnet, telnet_event_t* event, void* self);
  void Handle(const telnet_event_t& event);

  std::unique_ptr<telnet_t, void (*)(telnet_t*)> telnet_;
  std::string* data_ = nullptr;  // where the event handler puts each kind of byte now
  std::string* send_ = nullptr;
  std::optional<std::string> terminal_type_;
  std::optional<WindowSize> window_;
};

}  // namespace fizz
