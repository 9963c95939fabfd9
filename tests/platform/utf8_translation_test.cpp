/*
 * Checks the translation between CP437 and a caller's UTF-8 terminal in both directions. On the
 * way out, bytes are translated one by one and compared with expected strings, then whole screens
 * are played into two model terminals and compared cell by cell. On the way in, a reader that
 * keeps state between bytes gives a CP437 key or nothing. The directions are not exact inverses:
 * byte 0x03 is sent as a heart, but a typed heart gives no key.
 */
#include "platform/line/utf8_translation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

#include "platform/console/ansi_interpreter.h"
#include "support/model_terminal.h"

namespace fizz {
namespace {

using testing::ModelTerminal;

std::string ForCaller(std::string_view cp437) {
  std::string out;
  for (char ch : cp437) AppendUtf8ForCaller(out, static_cast<std::uint8_t>(ch));
  return out;
}

struct SendCase {
  const char* name;
  std::string cp437;
  std::string utf8;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in a
// failure instead of the struct's raw bytes.
void PrintTo(const SendCase& c, std::ostream* out) { *out << c.name; }

class Utf8SendTest : public ::testing::TestWithParam<SendCase> {};

TEST_P(Utf8SendTest, SendsTheGlyphOrTheControl) { EXPECT_EQ(ForCaller(GetParam().cp437), GetParam().utf8); }

INSTANTIATE_TEST_SUITE_P(
    Bytes, Utf8SendTest,
    ::testing::Values(SendCase{"Ascii", "Price 25", "Price 25"},
                      SendCase{"ColourAndCursorMove", "\x1B[1;33m\x1B[19;34H", "\x1B[1;33m\x1B[19;34H"},
                      SendCase{"ControlsTheTerminalActsOn", std::string("\a\b\t\n\r\0", 6),
                               std::string("\a\b\t\n\r\0", 6)},
                      SendCase{"FormFeedIsTheClearAndHome", "a\fb", "a\x1B[2J\x1B[Hb"},
                      SendCase{"BoxAndBlock", "\xC4\xDB", "\u2500\u2588"},
                      SendCase{"Cent", "25\x9B", "25\u00A2"},
                      SendCase{"PicturesBelowSpace", "\x01\x03\x1A", "\u263A\u2665\u2192"},
                      SendCase{"HouseAtDel", "\x7F", "\u2302"},
                      SendCase{"BlankAtFf", "\xFF", "\u00A0"}),
    [](const auto& info) { return std::string(info.param.name); });

std::string Read(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every byte but ESC (which would begin sequences of its own), wrapping over
// several rows, then a clear by form feed and more text.
std::string EveryByte() {
  std::string text;
  for (int byte = 0; byte < 256; ++byte) {
    if (byte != 27) text.push_back(static_cast<char>(byte));
  }
  return text + "\x1B[1;31m\xC9\xCD\xBB" + "\f" + "\x1B[5;10Hafter the clear \x9B\xB0\xB1\xB2";
}

// A CP437 BBS terminal sent the door's bytes and a UTF-8 terminal sent their
// translation show the same cells, colours and cursor.
TEST(Utf8SendTest, CallerSeesTheSameCellsAsOnACp437Terminal) {
  const std::filesystem::path data = std::filesystem::path(FIZZ_SOURCE_DIR) / "data";
  for (const std::string& stream :
       {Read(data / "!FIZZ11a.ASC"), Read(data / "!fizz11c.asc"), Read(data / "!FIZZ11b.ASC"), EveryByte()}) {
    // Read gives an empty string for a file it cannot open, and two untouched screens would then
    // compare equal.
    ASSERT_FALSE(stream.empty());
    ModelTerminal cp437(AnsiInterpreter::Profile::BbsTerminal, ModelTerminal::Reads::Cp437, false);
    ModelTerminal utf8(AnsiInterpreter::Profile::BbsTerminal, ModelTerminal::Reads::Utf8, false);
    cp437.Feed(stream);
    utf8.Feed(ForCaller(stream));
    for (int row = 1; row <= kScreenRows; ++row) {
      for (int column = 1; column <= kScreenColumns; ++column) {
        const Cell expected = cp437.Screen().At(row, column);
        const Cell seen = utf8.Screen().At(row, column);
        // The ASSERT ends the test at the first differing cell, since one shifted character could
        // make all later cells differ too.
        ASSERT_EQ(seen.ch, expected.ch) << "row " << row << " column " << column;
        ASSERT_EQ(seen.attr, expected.attr) << "row " << row << " column " << column;
      }
    }
    EXPECT_EQ(utf8.CursorRow(), cp437.CursorRow());
    EXPECT_EQ(utf8.CursorColumn(), cp437.CursorColumn());
  }
}

struct TypedCase {
  const char* name;
  std::string utf8;
  std::string keys;
};

void PrintTo(const TypedCase& c, std::ostream* out) { *out << c.name; }

class Utf8KeyReaderTest : public ::testing::TestWithParam<TypedCase> {};

TEST_P(Utf8KeyReaderTest, GivesCp437KeysAndNothingElse) {
  Utf8KeyReader reader;
  std::string keys;
  for (char ch : GetParam().utf8) {
    // One reader serves the whole case, because a character's bytes come in separate calls: for
    // U+00E9, C3 gives no key yet and A9 then gives 0x82.
    const Utf8KeyReader::Result result = reader.Feed(static_cast<std::uint8_t>(ch));
    if (result.status == Utf8KeyReader::Status::Key) keys.push_back(static_cast<char>(result.key));
  }
  EXPECT_EQ(keys, GetParam().keys);
}

// A byte that breaks off a sequence still counts for itself: in E2 C3 A9, C3 ends the unfinished
// E2 and starts U+00E9, giving 0x82. C0 80 is an overlong NUL and must not become a key. Split
// literals such as "\xBF" "b" stop the hex escape from taking in the next letter.
INSTANTIATE_TEST_SUITE_P(
    Keys, Utf8KeyReaderTest,
    ::testing::Values(TypedCase{"AsciiAndControls", "Y\r\b\x03", "Y\r\b\x03"},
                      TypedCase{"CursorKey", "\x1B[A", "\x1B[A"},
                      TypedCase{"TwoByteLetter", "caf\u00E9", "caf\x82"},
                      TypedCase{"ThreeByteBox", "\u2500\u2588", "\xC4\xDB"},
                      TypedCase{"NoBreakSpace", "\u00A0", "\xFF"},
                      TypedCase{"NoCp437FormDropped", "a\u20ACb", "ab"},
                      TypedCase{"FourByteDropped", "a\U0001F600b", "ab"},
                      TypedCase{"PictureOfAControlDropped", "\u2665\u263A", ""},
                      TypedCase{"StrayContinuationDropped", "a\x80\xBF" "b", "ab"},
                      TypedCase{"OverlongDropped", "\xC0\x80\xC1\xBF\xE0\x80\x80" "a", "a"},
                      TypedCase{"SurrogateDropped", "\xED\xA0\x80" "a", "a"},
                      TypedCase{"BrokenOffByAscii", "\xE2\x94" "A", "A"},
                      TypedCase{"BrokenOffByALeadByte", "\xE2\xC3\xA9", "\x82"},
                      TypedCase{"Latin1BytesDropped", "\xE9\xFF", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fizz
