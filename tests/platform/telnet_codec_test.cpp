#include "platform/line/telnet_codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/line/telnet_line.h"

namespace fizz {
namespace {

constexpr char kIac = '\xFF';
constexpr char kWill = '\xFB';
constexpr char kWont = '\xFC';
constexpr char kDo = '\xFD';
constexpr char kDont = '\xFE';
constexpr char kSb = '\xFA';
constexpr char kSe = '\xF0';

std::string Cmd(char verb, char option) { return {kIac, verb, option}; }

std::span<const std::uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

bool Has(const std::string& bytes, const std::string& part) { return bytes.find(part) != std::string::npos; }

// A real client's opening: DO and WILL of an option the door does not know
// (38), DO SUPPRESS-GO-AHEAD, WILL TERMINAL-TYPE, WILL NAWS, then its window.
const std::string kClientOpening = Cmd(kDo, 38) + Cmd(kWill, 38) + Cmd(kDo, 3) + Cmd(kWill, 24) + Cmd(kWill, 31) +
                                   std::string{kIac, kSb, 31, 0, 80, 0, 25, kIac, kSe};
const std::string kTerminalTypeIs = std::string{kIac, kSb, 24, 0} + "SyncTERM" + std::string{kIac, kSe};

TEST(TelnetCodecTest, TheDoorOffersEchoAndGoAheadAndAsksForBinaryWindowAndTerminal) {
  TelnetCodec codec;
  const std::string opening = codec.Opening();
  for (const std::string& offer : {Cmd(kWill, 1), Cmd(kWill, 3), Cmd(kDo, 3), Cmd(kWill, 0), Cmd(kDo, 0),
                                   Cmd(kDo, 31), Cmd(kDo, 24)}) {
    EXPECT_TRUE(Has(opening, offer)) << static_cast<int>(offer[1]) << " " << static_cast<int>(offer[2]);
  }
}

TEST(TelnetCodecTest, AClientsOpeningNeverReachesTheGameAndUnknownOptionsAreRefused) {
  TelnetCodec codec;
  codec.Opening();
  const TelnetCodec::Fed fed = codec.Feed(Bytes(kClientOpening));
  EXPECT_EQ(fed.data, "");  // no 0x03 of DO SUPPRESS-GO-AHEAD as a Ctrl-C
  EXPECT_TRUE(Has(fed.reply, Cmd(kWont, 38)));
  EXPECT_TRUE(Has(fed.reply, Cmd(kDont, 38)));
  EXPECT_TRUE(Has(fed.reply, std::string{kIac, kSb, 24, 1, kIac, kSe}));  // what terminal are you?
  ASSERT_TRUE(codec.Window().has_value());
  EXPECT_EQ(codec.Window()->columns, 80);
  EXPECT_EQ(codec.Window()->rows, 25);
  EXPECT_FALSE(codec.TerminalType().has_value());
  codec.Feed(Bytes(kTerminalTypeIs));
  EXPECT_EQ(codec.TerminalType(), "SyncTERM");
}

TEST(TelnetCodecTest, DataPassesWholeWithADoubledIacAsOneByteAndIsDoubledOnTheWayOut) {
  TelnetCodec codec;
  const std::string typed = std::string("Y\r\0", 3) + "\x80\xFE" + std::string{kIac, kIac} + "z";
  EXPECT_EQ(codec.Feed(Bytes(typed)).data, std::string("Y\r\0\x80\xFE\xFFz", 7));
  EXPECT_EQ(codec.Encode(Bytes(std::string("a\xFF\xFF" "b"))), "a\xFF\xFF\xFF\xFF" "b");
}

// The same stream cut at every byte: an IAC at a buffer edge means the same.
TEST(TelnetCodecTest, ASequenceCutAtAnyByteMeansTheSame) {
  const std::string stream = "ab" + kClientOpening + "c" + std::string{kIac, kIac} + kTerminalTypeIs + "d";
  for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
    TelnetCodec codec;
    codec.Opening();
    std::string data = codec.Feed(Bytes(stream.substr(0, cut))).data;
    data += codec.Feed(Bytes(stream.substr(cut))).data;
    EXPECT_EQ(data, "abc\xFF" "d") << "cut at " << cut;
    EXPECT_EQ(codec.TerminalType(), "SyncTERM") << "cut at " << cut;
  }
}

// Noise, broken and endless sequences: the codec never fails, and once the
// noise ends, the caller's typing comes through again.
TEST(TelnetCodecTest, BrokenSequencesAndNoiseAreSurvived) {
  std::vector<std::string> noise;
  std::string every_byte;
  for (int b = 0; b < 256; ++b) every_byte.push_back(static_cast<char>(b));
  noise.push_back(every_byte);
  for (int b = 0; b < 256; ++b) noise.push_back(std::string{kIac, static_cast<char>(b), 'x'});
  noise.push_back(std::string{kIac, kSb, 24} + std::string(100'000, 'q'));  // a subnegotiation that never ends
  noise.push_back(std::string{kIac, kSe, kIac, kSb, kIac, kSe});
  noise.push_back(std::string{kIac, kSb, 31, 1, kIac, kSe});  // a short window size
  std::mt19937 random(8);
  std::string garbage(1 << 20, 0);
  for (char& c : garbage) c = static_cast<char>(random());
  noise.push_back(garbage);
  for (const std::string& bytes : noise) {
    TelnetCodec codec;
    codec.Opening();
    const TelnetCodec::Fed fed = codec.Feed(Bytes(bytes));
    EXPECT_LE(fed.data.size(), bytes.size());
    // Whatever state the noise left, an end of subnegotiation and a fresh
    // start bring the plain bytes back.
    const std::string after = codec.Feed(Bytes(std::string{kIac, kSe} + "\r\nhello")).data;
    EXPECT_TRUE(Has(after, "hello")) << bytes.size();
  }
}

// A raw line that takes at most `room` bytes a call and gives what the
// client "sent" in `inbound`.
class NarrowLine final : public Line {
 public:
  NarrowLine(std::string& wire, const std::size_t& room, std::string* inbound = nullptr)
      : wire_(wire), room_(room), inbound_(inbound) {}
  Result Receive(std::span<std::uint8_t> into) override {
    if (inbound_ == nullptr || inbound_->empty()) return {Status::WouldBlock, 0};
    const std::size_t n = std::min(into.size(), inbound_->size());
    std::copy_n(inbound_->begin(), n, into.begin());
    inbound_->erase(0, n);
    return {Status::Ok, n};
  }
  Result Send(std::span<const std::uint8_t> bytes) override {
    const std::size_t n = std::min(room_, bytes.size());
    wire_.append(reinterpret_cast<const char*>(bytes.data()), n);
    return {Status::Ok, n};
  }
  int ReceiveHandle() const override { return -1; }
  int SendHandle() const override { return -1; }
  void HangUp() override {}

 private:
  std::string& wire_;
  const std::size_t& room_;
  std::string* inbound_;
};

// However the line cuts the door's bytes, each 0xFF reaches the wire doubled
// and whole, and the protocol's own bytes never land inside one.
TEST(TelnetLineTest, TheDoorsBytesReachTheWireEscapedWhateverTheLineTakes) {
  const std::string door = "\xFF" "a\xFF\xFF" "b\xFF";
  TelnetCodec reference;
  const std::string opening = reference.Opening();
  for (const std::size_t room : {1u, 2u, 3u, 4u}) {
    std::string wire;
    std::unique_ptr<Line> line = MakeTelnetLine(std::make_unique<NarrowLine>(wire, room));
    std::size_t sent = 0;
    for (int calls = 0; sent < door.size() && calls < 100; ++calls) {
      sent += line->Send(Bytes(door).subspan(sent)).bytes;
    }
    line->Send({});  // the second half of a last doubled 0xFF
    EXPECT_EQ(wire, opening + "\xFF\xFF" "a\xFF\xFF\xFF\xFF" "b\xFF\xFF") << "room " << room;
  }
}

// A client that keeps asking and toggling options and never reads: the
// answers it would get wait in a bounded backlog, and its data still comes.
TEST(TelnetLineTest, AnswersToAClientThatNeverReadsAreBounded) {
  std::string inbound;
  for (int i = 0; i < 20'000; ++i) inbound += Cmd(kDo, 1) + Cmd(kDont, 1) + Cmd(kWill, 3) + Cmd(kWont, 3);
  inbound += "ok";
  std::string wire;
  std::size_t room = 0;  // the client reads nothing
  std::unique_ptr<Line> line = MakeTelnetLine(std::make_unique<NarrowLine>(wire, room, &inbound));
  std::string data;
  std::array<std::uint8_t, 4096> chunk{};
  for (int calls = 0; calls < 1000 && !inbound.empty(); ++calls) {
    const Line::Result got = line->Receive(chunk);
    data.append(reinterpret_cast<const char*>(chunk.data()), got.bytes);
  }
  EXPECT_EQ(data, "ok");
  EXPECT_EQ(wire, "");
  room = 1 << 20;  // the client reads again: what waited goes out
  line->Send({});
  EXPECT_GT(wire.size(), 0u);
  EXPECT_LE(wire.size(), 4096u);
}

// A broken subnegotiation (a command inside it, before its end) from a
// misbehaving client: the keys and answers must not depend on where the
// network cut the stream.
TEST(TelnetCodecTest, ABrokenSubnegotiationGivesTheSameKeysHoweverTheStreamIsCut) {
  const std::string broken = std::string{'\x8D', kIac, kSb, 86} + std::string(40, kIac) + "(" + std::string(20, kIac) +
                             Cmd(kWill, 0) + "\a" + std::string{kIac, kIac} + "2" + std::string{kIac, '&'};
  TelnetCodec whole;
  const TelnetCodec::Fed at_once = whole.Feed(Bytes(broken));
  for (const std::size_t piece : {1u, 2u, 3u, 7u}) {
    SCOPED_TRACE(piece);
    TelnetCodec cut;
    std::string data;
    std::string reply;
    for (std::size_t at = 0; at < broken.size(); at += piece) {
      const TelnetCodec::Fed fed = cut.Feed(Bytes(broken.substr(at, piece)));
      data += fed.data;
      reply += fed.reply;
    }
    EXPECT_EQ(data, at_once.data);
    EXPECT_EQ(reply, at_once.reply);
  }
}

}  // namespace
}  // namespace fizz
