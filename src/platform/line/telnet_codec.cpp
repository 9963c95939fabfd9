#include "platform/line/telnet_codec.h"

#include <libtelnet.h>

#include <array>

namespace fizz {

namespace {

// What the door will do itself (us) and what it wants the client to do (him);
// libtelnet answers every option not in this table with a refusal.
constexpr std::array<telnet_telopt_t, 6> kOptions{{
    {TELNET_TELOPT_ECHO, TELNET_WILL, TELNET_DONT},
    {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_NAWS, TELNET_WONT, TELNET_DO},
    {TELNET_TELOPT_TTYPE, TELNET_WONT, TELNET_DO},
    {-1, 0, 0},
}};

// A NAWS subnegotiation: width and height, each two bytes, high byte first.
constexpr std::size_t kNawsSize = 4;

int Word(const char* bytes) {
  return (static_cast<unsigned char>(bytes[0]) << 8) | static_cast<unsigned char>(bytes[1]);
}

}  // namespace

TelnetCodec::TelnetCodec() : telnet_(telnet_init(kOptions.data(), &TelnetCodec::OnEvent, 0, this), telnet_free) {}

TelnetCodec::~TelnetCodec() = default;

std::string TelnetCodec::Opening() {
  std::string out;
  send_ = &out;
  telnet_negotiate(telnet_.get(), TELNET_WILL, TELNET_TELOPT_ECHO);
  telnet_negotiate(telnet_.get(), TELNET_WILL, TELNET_TELOPT_SGA);
  telnet_negotiate(telnet_.get(), TELNET_DO, TELNET_TELOPT_SGA);
  telnet_negotiate(telnet_.get(), TELNET_WILL, TELNET_TELOPT_BINARY);
  telnet_negotiate(telnet_.get(), TELNET_DO, TELNET_TELOPT_BINARY);
  telnet_negotiate(telnet_.get(), TELNET_DO, TELNET_TELOPT_NAWS);
  telnet_negotiate(telnet_.get(), TELNET_DO, TELNET_TELOPT_TTYPE);
  send_ = nullptr;
  return out;
}

// One byte at a time: libtelnet's recovery from a broken sequence (an IAC
// command inside a subnegotiation) depends on what else came in the same
// read, so the caller's keys would depend on how the network cut the stream.
TelnetCodec::Fed TelnetCodec::Feed(std::span<const std::uint8_t> bytes) {
  Fed fed;
  data_ = &fed.data;
  send_ = &fed.reply;
  for (const std::uint8_t byte : bytes) telnet_recv(telnet_.get(), reinterpret_cast<const char*>(&byte), 1);
  data_ = nullptr;
  send_ = nullptr;
  return fed;
}

std::string TelnetCodec::Encode(std::span<const std::uint8_t> bytes) {
  std::string out;
  send_ = &out;
  telnet_send(telnet_.get(), reinterpret_cast<const char*>(bytes.data()), bytes.size());
  send_ = nullptr;
  return out;
}

void TelnetCodec::OnEvent(telnet_t*, telnet_event_t* event, void* self) {
  static_cast<TelnetCodec*>(self)->Handle(*event);
}

void TelnetCodec::Handle(const telnet_event_t& event) {
  switch (event.type) {
    case TELNET_EV_DATA:
      if (data_ != nullptr) data_->append(event.data.buffer, event.data.size);
      break;
    case TELNET_EV_SEND:
      if (send_ != nullptr) send_->append(event.data.buffer, event.data.size);
      break;
    case TELNET_EV_WILL:
      // The client agreed to tell its terminal type: ask for it.
      if (event.neg.telopt == TELNET_TELOPT_TTYPE) telnet_ttype_send(telnet_.get());
      break;
    case TELNET_EV_TTYPE:
      if (event.ttype.cmd == TELNET_TTYPE_IS && event.ttype.name != nullptr) terminal_type_ = event.ttype.name;
      break;
    case TELNET_EV_SUBNEGOTIATION:
      if (event.sub.telopt == TELNET_TELOPT_NAWS && event.sub.size == kNawsSize) {
        window_ = WindowSize{Word(event.sub.buffer), Word(event.sub.buffer + 2)};
      }
      break;
    default:  // other commands, warnings and errors: the stream goes on
      break;
  }
}

}  // namespace fizz
