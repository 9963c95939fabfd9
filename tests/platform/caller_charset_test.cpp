/*
 * Checks how a caller's line is fitted to the character set of the terminal at its far end: the
 * line is either handed back as it was or wrapped so that the door's CP437 bytes go out as UTF-8
 * and typed UTF-8 comes back as CP437. A scripted line with limited room stands in where no socket
 * is wanted. The socket tests let a model terminal work out the answers beforehand, then check the
 * screen, the typed key and the conversion. The per-port environment setting is tested on its own.
 */
#include "platform/line/caller_charset.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <deque>
#include <ostream>
#include <string>

#include "platform/line/charset_probe.h"
#include "platform/line/open_line.h"
#include "platform/line/utf8_translation.h"
#include "support/fakes.h"
#include "support/model_terminal.h"

namespace fizz {
namespace {

using testing::ModelTerminal;

// Only a view: the text has to outlive the span.
std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// A line that takes at most `room` bytes a send and gives what arrived in
// the pieces it arrived in.
class PieceLine final : public Line {
 public:
  explicit PieceLine(std::size_t room) : room_(room) {}
  Result Receive(std::span<std::uint8_t> into) override {
    // An empty queue reads as "nothing yet", not as a closed line, so a test may read more often
    // than it has pieces.
    if (arriving.empty()) return {Status::WouldBlock, 0};
    // One call hands over one piece and never joins it with the next, so a character split by the
    // test stays split.
    const std::string piece = arriving.front();
    arriving.pop_front();
    std::copy(piece.begin(), piece.end(), into.begin());
    return {Status::Ok, piece.size()};
  }
  Result Send(std::span<const std::uint8_t> bytes) override {
    // A partial take is reported as Ok with the smaller count; the caller has to offer the rest
    // again. With room 2, a three-byte character needs two sends.
    const std::size_t n = std::min(room_, bytes.size());
    sent.append(reinterpret_cast<const char*>(bytes.data()), n);
    return {n == 0 ? Status::WouldBlock : Status::Ok, n};
  }
  // No descriptor stands behind this line, so there is nothing to poll.
  int ReceiveHandle() const override { return -1; }
  int SendHandle() const override { return -1; }
  void HangUp() override {}
  std::optional<std::string> TerminalType() const override { return terminal_type; }

  // These are public so that a test can fill them before giving the line away and look at them
  // later through a raw pointer.
  std::deque<std::string> arriving;
  std::string sent;
  std::optional<std::string> terminal_type;

 private:
  std::size_t room_;
};

struct SettingCase {
  const char* name;
  // With nullopt the variable is not set at all.
  std::optional<std::string> value;
  CharsetSetting expected;
};

void PrintTo(const SettingCase& c, std::ostream* out) { *out << c.name; }

class CharsetSettingTest : public ::testing::TestWithParam<SettingCase> {};

TEST_P(CharsetSettingTest, ReadsThePortsSetting) {
  testing::FakeEnvironment environment;
  if (GetParam().value) environment.values["FOSSIL_COM3_CHARSET"] = *GetParam().value;
  // Were the wrong port read, the Unset case would give Utf8 instead of Default.
  environment.values["FOSSIL_COM1_CHARSET"] = "utf8";  // another port's
  // Ports count from 0 here, so 2 reads the variable for COM3.
  EXPECT_EQ(CharsetSettingFor(environment, 2), GetParam().expected);
}

// Upper and lower case are equal, "utf-8" is the same as "utf8", and an unknown word counts as no
// setting.
INSTANTIATE_TEST_SUITE_P(Values, CharsetSettingTest,
                         ::testing::Values(SettingCase{"Unset", std::nullopt, CharsetSetting::Default},
                                           SettingCase{"Cp437", "cp437", CharsetSetting::Cp437},
                                           SettingCase{"Utf8", "UTF8", CharsetSetting::Utf8},
                                           SettingCase{"Utf8WithDash", "utf-8", CharsetSetting::Utf8},
                                           SettingCase{"Auto", "Auto", CharsetSetting::Auto},
                                           SettingCase{"Unknown", "latin1", CharsetSetting::Default}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CallerCharsetTest, ALineThatIsNoSocketStaysCp437AndUnasked) {
  auto line = std::make_unique<PieceLine>(100);
  // Taken before the move. It stays valid as long as the returned line owns the object.
  PieceLine* raw = line.get();
  const std::unique_ptr<Line> kept = InCallerCharset(std::move(line), CharsetSetting::Default);
  // The same pointer means the line was not wrapped.
  EXPECT_EQ(kept.get(), raw);
  EXPECT_EQ(raw->sent, "");
}

TEST(CallerCharsetTest, AKnownBbsTerminalIsNotAsked) {
  auto line = std::make_unique<PieceLine>(100);
  line->terminal_type = "SyncTERM";
  PieceLine* raw = line.get();
  // Auto would allow asking, but the terminal type already settles the matter.
  const std::unique_ptr<Line> kept = InCallerCharset(std::move(line), CharsetSetting::Auto);
  EXPECT_EQ(kept.get(), raw);
  EXPECT_EQ(raw->sent, "");
}

// However little the line takes at a time, every byte goes whole and once,
// sent again and again as the driver does until the line has taken it.
TEST(CallerCharsetTest, AUtf8CallerGetsEveryCharacterWholeThroughASmallWindow) {
  const std::string door_bytes = "\x1B[1;33m\xC9\xCD\xBB 25\x9B\f\xDB\xB0";
  std::string expected;
  // Built with the translation's own function, so this test is about delivery, not about the
  // mapping of single characters.
  for (char ch : door_bytes) AppendUtf8ForCaller(expected, static_cast<std::uint8_t>(ch));
  // Box-drawing characters take three bytes in UTF-8, so rooms 1 and 2 split each of them, 5 holds
  // one and part of the next, and 4096 takes everything at once.
  for (const std::size_t room : {1, 2, 5, 4096}) {
    auto line = std::make_unique<PieceLine>(room);
    PieceLine* raw = line.get();
    std::unique_ptr<Line> caller = InCallerCharset(std::move(line), CharsetSetting::Utf8);
    std::string_view unsent = door_bytes;
    // The limit turns a line that stops making progress into a failure below instead of a hang.
    for (int sends = 0; !unsent.empty() && sends < 1000; ++sends) {
      const Line::Result result = caller->Send(Bytes(unsent));
      ASSERT_NE(result.status, Line::Status::Closed);
      // The count is in the door's bytes, not in the UTF-8 bytes that went out; otherwise this
      // would drop characters not yet sent.
      unsent.remove_prefix(result.bytes);
    }
    EXPECT_TRUE(unsent.empty()) << "room " << room;
    // Also fails if the last character is counted as sent while part of its encoding is still held
    // back.
    EXPECT_EQ(raw->sent, expected) << "room " << room;
  }
}

TEST(CallerCharsetTest, AUtf8CallersCharacterSplitAcrossReadsIsOneKey) {
  auto line = std::make_unique<PieceLine>(100);
  // E2 94 80 is U+2500, which is C4 in CP437, and C3 A9 is U+00E9, which is 82. Both are cut
  // between pieces, with a plain Y in the middle.
  line->arriving = {"\xE2\x94", "\x80Y\xC3", "\xA9"};
  std::unique_ptr<Line> caller = InCallerCharset(std::move(line), CharsetSetting::Utf8);
  std::string keys;
  std::uint8_t buffer[16];
  // Three reads for the pieces and one that finds the queue empty.
  for (int reads = 0; reads < 4; ++reads) {
    const Line::Result got = caller->Receive(buffer);
    keys.append(reinterpret_cast<const char*>(buffer), got.bytes);
  }
  EXPECT_EQ(keys, "\xC4Y\x82");
}

// On a socket the terminal is asked. Its answers are on their way before the
// question (they are known from the model), so nothing waits for the bound.
class AskedOnASocketTest : public ::testing::TestWithParam<ModelTerminal::Reads> {
 protected:
  void SetUp() override {
    int fds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    door_ = fds[0];
    caller_ = fds[1];
  }
  void TearDown() override {
    close(door_);
    close(caller_);
  }
  std::string Received() {
    std::string got;
    char chunk[256];
    // A timeout of 0 takes what has already arrived and returns without waiting, which is enough
    // because both ends live in this process.
    for (pollfd watched{caller_, POLLIN, 0}; poll(&watched, 1, 0) == 1;) {
      const ssize_t n = read(caller_, chunk, sizeof chunk);
      // At the end of the stream poll keeps reporting the socket as readable, so without this the
      // loop would not end.
      if (n <= 0) break;
      got.append(chunk, static_cast<std::size_t>(n));
    }
    return got;
  }
  int door_ = -1;
  int caller_ = -1;
};

TEST_P(AskedOnASocketTest, DecidesKeepsTypedKeysAndCleansUp) {
  constexpr std::string_view kBbsLine = "\x1B[3;1HConnecting to the door...";
  ModelTerminal terminal(AnsiInterpreter::Profile::BbsTerminal, GetParam(), true);
  terminal.Feed(kBbsLine);
  const std::string row_before = terminal.Row(3);
  const int column_before = terminal.CursorColumn();
  // A second model in the same state answers the question in advance; its cursor has to stand
  // where the first one's does for the reported positions to fit. The first model must see the
  // question only once, as part of the real output.
  ModelTerminal rehearsal(AnsiInterpreter::Profile::BbsTerminal, GetParam(), true);
  rehearsal.Feed(kBbsLine);
  rehearsal.Feed(CharsetProbe::Question());
  // The key comes before the answers, so the probe has to tell it from them and keep it.
  const std::string reply = "Y" + rehearsal.TakeAnswers();
  ASSERT_EQ(write(caller_, reply.data(), reply.size()), static_cast<ssize_t>(reply.size()));

  std::unique_ptr<Line> line = InCallerCharset(OpenLine(DescriptorLineSetting(door_)), CharsetSetting::Default);
  ASSERT_NE(line, nullptr);
  // Holds the question and its clean-up together, so the row and column compared next are what the
  // caller is left with.
  terminal.Feed(Received());
  EXPECT_EQ(terminal.Row(3), row_before);
  EXPECT_EQ(terminal.CursorColumn(), column_before);

  // Room for more than one byte, so that answers passed on as keys would show in the count.
  std::uint8_t key[4];
  const Line::Result typed = line->Receive(key);
  ASSERT_EQ(typed.bytes, 1u);
  EXPECT_EQ(key[0], 'Y');
  // One door byte counts as one, even where three go out.
  ASSERT_EQ(line->Send(Bytes("\xC4")).bytes, 1u);
  EXPECT_EQ(Received(), GetParam() == ModelTerminal::Reads::Utf8 ? "\u2500" : "\xC4");
}

INSTANTIATE_TEST_SUITE_P(Terminals, AskedOnASocketTest,
                         ::testing::Values(ModelTerminal::Reads::Utf8, ModelTerminal::Reads::Cp437),
                         [](const auto& info) {
                           return std::string(info.param == ModelTerminal::Reads::Utf8 ? "Utf8" : "Cp437");
                         });

}  // namespace
}  // namespace fizz
