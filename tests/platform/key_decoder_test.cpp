/*
 * Plays made-up terminal input into KeyDecoder and compares the bytes it gives out with the
 * expected PC key bytes. A table case is a list of timed steps, which Decode feeds in order to one
 * decoder, joining the results. The time comes in with the calls, so escape timeouts are tested
 * without sleeping. Separate tests cover the run of function keys and the wait left for an escape.
 */
#include "platform/console/key_decoder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

// Both settings must stand before the curses include. NCURSES_NOMACROS stops curses from also
// defining its functions as macros, which could rewrite the same names in C++ code.
#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS
#include <ncursesw/curses.h>

namespace fizz {
namespace {

struct Step {
  enum class Kind { Character, KeyCode, Idle };
  Kind kind;
  std::uint32_t value;
  std::int64_t at_ms;
};

Step Ch(std::uint32_t ch, std::int64_t at_ms = 0) { return {Step::Kind::Character, ch, at_ms}; }
Step Code(int code, std::int64_t at_ms = 0) { return {Step::Kind::KeyCode, static_cast<std::uint32_t>(code), at_ms}; }
Step Idle(std::int64_t at_ms) { return {Step::Kind::Idle, 0, at_ms}; }

// Built from a list of chars, because a string made from a C literal would end at the leading zero
// byte. Extended(0x48) has length 2.
std::string Extended(char scan_code) { return std::string{'\0', scan_code}; }

struct DecodeCase {
  const char* name;
  std::vector<Step> steps;
  std::string keys;  // all the PC key bytes given out, in order
};

void PrintTo(const DecodeCase& decode_case, std::ostream* out) { *out << decode_case.name; }

std::string Decode(KeyDecoder& decoder, const std::vector<Step>& steps) {
  std::string keys;
  for (const Step& step : steps) {
    KeyDecoder::Result result;
    switch (step.kind) {
      case Step::Kind::Character:
        result = decoder.Feed({TerminalInput::Kind::Character, step.value}, step.at_ms);
        break;
      case Step::Kind::KeyCode:
        result = decoder.Feed({TerminalInput::Kind::KeyCode, step.value}, step.at_ms);
        break;
      case Step::Kind::Idle:
        result = decoder.Idle(step.at_ms);
        break;
    }
    // Checked after each step, since the joined string would not show a status that disagrees with
    // its bytes.
    EXPECT_EQ(result.status == KeyDecoder::Status::Keys, !result.keys.empty());
    keys += result.keys;
  }
  return keys;
}

class KeyDecoderTableTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(KeyDecoderTableTest, GivesThePcKeys) {
  KeyDecoder decoder;
  EXPECT_EQ(Decode(decoder, GetParam().steps), GetParam().keys);
}

// The escape's limit is tested on both sides: at kLoneEscapeMs - 1 nothing comes out yet, at
// exactly kLoneEscapeMs it is a key. "\x1b" "d" is two literals because d is a hex digit and would
// be read into the escape code. Cases with dropped input go on with another key, to show that the
// decoder still takes input.
const DecodeCase kCases[] = {
    {"CursorKeys", {Code(KEY_UP), Code(KEY_DOWN), Code(KEY_LEFT), Code(KEY_RIGHT)},
     Extended(0x48) + Extended(0x50) + Extended(0x4B) + Extended(0x4D)},
    {"EditingKeys", {Code(KEY_HOME), Code(KEY_END), Code(KEY_PPAGE), Code(KEY_NPAGE), Code(KEY_IC), Code(KEY_DC)},
     Extended(0x47) + Extended(0x4F) + Extended(0x49) + Extended(0x51) + Extended(0x52) + Extended(0x53)},
    {"UnknownKeyCodeIsDropped", {Code(KEY_F(13)), Code(KEY_MOUSE), Ch('a')}, "a"},
    {"F11AndF12AsTheEnhancedKeyboardSendsThem", {Code(KEY_F(11)), Code(KEY_F(12))}, Extended(0x85) + Extended(0x86)},
    {"AltDArrivesAsEscapeD", {Ch(27, 0), Ch('d', 1)}, Extended(0x20)},
    {"AltShiftD", {Ch(27, 0), Ch('D', 1)}, Extended(0x20)},
    {"LoneEscapeOnceNothingFollows", {Ch(27, 0), Idle(KeyDecoder::kLoneEscapeMs)}, "\x1b"},
    {"EscapeStillWaitingIsNoKeyYet", {Ch(27, 0), Idle(KeyDecoder::kLoneEscapeMs - 1)}, ""},
    {"LateDIsAnEscapeThenD", {Ch(27, 0), Ch('d', KeyDecoder::kLoneEscapeMs)}, "\x1b" "d"},
    {"EscapeEscapeIsTwoEscapes", {Ch(27, 0), Ch(27, 5), Idle(100)}, "\x1b\x1b"},
    {"OtherAltCombinationIsDropped", {Ch(27, 0), Ch('x', 1), Ch('y', 2)}, "y"},
    {"UnknownCsiSequenceIsDroppedWhole", {Ch(27, 0), Ch('[', 0), Ch('2', 0), Ch('5', 0), Ch('~', 0), Ch('a', 1)}, "a"},
    {"UnknownSs3SequenceIsDroppedWhole", {Ch(27, 0), Ch('O', 0), Ch('P', 0), Ch('b', 1)}, "b"},
    {"KeyCodeEndsABrokenSequence", {Ch(27, 0), Ch('[', 0), Code(KEY_UP, 1)}, Extended(0x48)},
    {"UnfinishedSequenceIsDroppedWhenIdle", {Ch(27, 0), Ch('[', 0), Idle(100), Ch('1', 101)}, "1"},
    {"CtrlC", {Ch(3)}, "\x03"},
    {"EnterIsCarriageReturn", {Ch('\r'), Ch('\n'), Code(KEY_ENTER)}, "\r\r\r"},
    {"BackspaceIsBs", {Code(KEY_BACKSPACE), Ch(127), Ch(8)}, "\b\b\b"},
    {"PrintableAscii", {Ch('A'), Ch('~'), Ch(' ')}, "A~ "},
    {"NulIsDropped", {Ch(0), Ch('z')}, "z"},
    {"WideCharactersAsTheirCp437Byte", {Ch(0xE9), Ch(0x2591), Ch(0x00A0), Ch(0x263A), Ch(0x2302)},
     "\x82\xb0\xff\x01\x7f"},
    {"WideCharacterWithoutCp437ByteIsDropped", {Ch(0x20AC), Ch(0x4E2D), Ch('k')}, "k"},
};

INSTANTIATE_TEST_SUITE_P(Keys, KeyDecoderTableTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

TEST(KeyDecoderTest, EveryFunctionKeyHasItsScanCode) {
  KeyDecoder decoder;
  // The scan codes run from 0x3A + 1 = 0x3B for F1 to 0x44 for F10. F11 and F12 break the run, so
  // the table has them.
  for (int n = 1; n <= 10; ++n) {
    EXPECT_EQ(decoder.Feed({TerminalInput::Kind::KeyCode, static_cast<std::uint32_t>(KEY_F(n))}, 0).keys,
              Extended(static_cast<char>(0x3A + n)))
        << "F" << n;
  }
}

// A wait of 0 means that no escape is pending, so an overdue one reports 1. Asking at 5000 does
// not use up the escape: the Idle call after it still gives it out.
TEST(KeyDecoderTest, TellsHowLongAnEscapeStillWaits) {
  KeyDecoder decoder;
  EXPECT_EQ(decoder.WaitLeftMs(0), 0);
  EXPECT_EQ(decoder.Feed({TerminalInput::Kind::Character, 27}, 1000).status, KeyDecoder::Status::Incomplete);
  EXPECT_EQ(decoder.WaitLeftMs(1020), KeyDecoder::kLoneEscapeMs - 20);
  EXPECT_EQ(decoder.WaitLeftMs(5000), 1);  // overdue: the next idle look decides
  EXPECT_EQ(decoder.Idle(1000 + KeyDecoder::kLoneEscapeMs).keys, "\x1b");
  EXPECT_EQ(decoder.WaitLeftMs(5000), 0);
}

}  // namespace
}  // namespace fizz
