#include "platform/line/telnet_line.h"

#include <array>
#include <string>

#include "platform/line/telnet_codec.h"

namespace fizz {

namespace {

constexpr std::uint8_t kIac = 255;
// A client that keeps negotiating and never reads gets no more answers past
// this, so its noise cannot grow the door's memory.
constexpr std::size_t kProtocolBacklog = 4096;

std::span<const std::uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Telnet over a raw line. What the protocol itself must say (the opening,
// answers to the client) waits in `protocol_` and goes out between the
// door's bytes, never inside one of its doubled 0xFF.
class TelnetLine final : public Line {
 public:
  explicit TelnetLine(std::unique_ptr<Line> raw) : raw_(std::move(raw)), protocol_(codec_.Opening()) {
    SendProtocol();
  }

  Result Receive(std::span<std::uint8_t> into) override {
    // The clean bytes are never more than the raw ones they came in.
    const Result got = raw_->Receive(into);
    if (got.status != Status::Ok) return got;
    TelnetCodec::Fed fed = codec_.Feed(into.first(got.bytes));
    if (protocol_.size() + fed.reply.size() <= kProtocolBacklog) protocol_ += fed.reply;
    if (SendProtocol() == Status::Closed) return {Status::Closed, 0};
    std::copy(fed.data.begin(), fed.data.end(), into.begin());
    return {Status::Ok, fed.data.size()};
  }

  // Answers how many of the door's bytes went; a doubled 0xFF cut in half by
  // a full line counts as sent, its second half going first next time.
  Result Send(std::span<const std::uint8_t> bytes) override {
    if (half_escape_) {
      const Result rest = raw_->Send(std::span(&kIac, 1));
      if (rest.status != Status::Ok || rest.bytes == 0) return {rest.status, 0};
      half_escape_ = false;
    }
    const Status protocol = SendProtocol();
    if (protocol == Status::Closed) return {Status::Closed, 0};
    if (!protocol_.empty()) return {Status::WouldBlock, 0};
    const std::string wire = codec_.Encode(bytes);
    const Result sent = raw_->Send(Bytes(wire));
    if (sent.status != Status::Ok) return sent;
    return {Status::Ok, DoorBytesIn(bytes, sent.bytes)};
  }

  int ReceiveHandle() const override { return raw_->ReceiveHandle(); }
  int SendHandle() const override { return raw_->SendHandle(); }
  bool ReceivesOnSocket() const override { return raw_->ReceivesOnSocket(); }
  void HangUp() override { raw_->HangUp(); }
  std::optional<std::string> TerminalType() const override { return codec_.TerminalType(); }

 private:
  Status SendProtocol() {
    if (protocol_.empty()) return Status::Ok;
    const Result sent = raw_->Send(Bytes(protocol_));
    if (sent.status == Status::Ok) protocol_.erase(0, sent.bytes);
    return sent.status;
  }

  // How many door bytes the first wire_bytes of their encoding carry.
  std::size_t DoorBytesIn(std::span<const std::uint8_t> bytes, std::size_t wire_bytes) {
    std::size_t door = 0;
    std::size_t wire = 0;
    while (door < bytes.size() && wire < wire_bytes) {
      const std::size_t width = bytes[door] == kIac ? 2 : 1;
      if (wire + width > wire_bytes) half_escape_ = true;
      wire += width;
      ++door;
    }
    return door;
  }

  std::unique_ptr<Line> raw_;
  TelnetCodec codec_;
  std::string protocol_;
  bool half_escape_ = false;
};

}  // namespace

std::unique_ptr<Line> MakeTelnetLine(std::unique_ptr<Line> raw) { return std::make_unique<TelnetLine>(std::move(raw)); }

}  // namespace fizz
