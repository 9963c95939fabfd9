/*
 * Runs byte scripts through a terminal interpreter and compares the screen memory and cursor it
 * leaves with a table of expected results. Each table entry goes through two parameterized tests:
 * one feeds the whole string and checks the listed cells and rows, the other feeds it byte by byte
 * and compares the result with a whole-string run. The remaining tests cover the bell counter,
 * direct cursor moves and a long pseudo-random stream. Each test builds its own ScreenMemory
 * before the interpreter that writes to it, so no test depends on another's state.
 */
#include "platform/console/ansi_interpreter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace fizz {
namespace {

using Profile = AnsiInterpreter::Profile;

// A std::string rather than a literal, so that `kCsi + "2J"` concatenates. It must stay above
// kScripts: both are built at start-up in the order they are defined here, and the table reads
// this one.
const std::string kCsi = "\x1b[";

// Rows and columns count from 1. The attribute is checked even where an entry leaves it out, and
// then has to be 0x07. Its low four bits are the foreground with bright, the next three the
// background and the top bit blink, so 0x1E is bright yellow on blue.
struct CellAt {
  int row;
  int column;
  std::uint8_t ch;
  std::uint8_t attr = 0x07;
};

struct RowAt {
  int row;
  std::string text;  // the row with its trailing blanks left off
};

// One table entry. An entry that ends early gets no cells, no rows and the DOS console profile, so
// it checks the cursor alone. The profile comes last, so an entry that sets it has to spell out
// cells and rows first, if only as {}.
struct Script {
  const char* name;
  // Holds its own length, so a script may contain a NUL, provided the entry passes the length:
  // std::string("a\0b", 3) is three bytes, while the bare literal would stop after the "a".
  std::string bytes;
  int row;  // cursor afterwards
  int column;
  std::vector<CellAt> cells = {};
  std::vector<RowAt> rows = {};
  Profile profile = Profile::DosConsole;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Script. Without it a failure would print the object's raw bytes.
void PrintTo(const Script& script, std::ostream* out) { *out << script.name; }

std::string TrimmedRow(const ScreenMemory& screen, int row) {
  std::string text = screen.RowText(row);
  // On an all-blank row the search gives npos, and npos + 1 wraps to 0, so the whole text is
  // erased. With "two" and 77 blanks it gives 2, and erasing starts at 3.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string Times(int count, char ch) { return std::string(static_cast<std::size_t>(count), ch); }

class AnsiScriptTest : public ::testing::TestWithParam<Script> {};

TEST_P(AnsiScriptTest, LeavesTheScreenAndCursorAsThePcDid) {
  const Script& script = GetParam();
  ScreenMemory screen;
  AnsiInterpreter interpreter(screen, script.profile);
  interpreter.Feed(script.bytes);

  EXPECT_EQ(interpreter.Row(), script.row);
  EXPECT_EQ(interpreter.Column(), script.column);
  // Character and attribute are compared separately, so a right glyph in a wrong colour shows as
  // such.
  for (const CellAt& want : script.cells) {
    const Cell got = screen.At(want.row, want.column);
    EXPECT_EQ(got.ch, want.ch) << "character at row " << want.row << ", column " << want.column;
    EXPECT_EQ(got.attr, want.attr) << "attribute at row " << want.row << ", column " << want.column;
  }
  // The screen's side is trimmed, so an expected text must not end in a blank or it can never
  // match.
  for (const RowAt& want : script.rows) EXPECT_EQ(TrimmedRow(screen, want.row), want.text) << "row " << want.row;
}

// Attributes follow from the SGR codes: the PC swaps the red and blue bits, so 31 becomes 4, 33
// becomes 6 and 34 becomes 1; bright adds 0x08 and blink 0x80. Thus 1;5;35;40 is 0x80 + 0x08 +
// 0x05 = 0x8D. For the long run, 300 characters from row 24 fill three rows and 60 cells of a
// fourth; that would end on row 27, so two scrolls leave it on row 25, column 61. The literal
// "\x1b" "cx" is split because c would otherwise be read as one more hex digit.
const Script kScripts[] = {
    // Text, wrap and scroll.
    {"PlainTextFromHome", "AB", 1, 3, {{1, 1, 'A'}, {1, 2, 'B'}}},
    {"WritingColumn80WrapsAtOnce", Times(80, 'x'), 2, 1, {{1, 80, 'x'}, {2, 1, ' '}}},
    {"TextGoesOnOnTheNextRow", Times(80, 'x') + "y", 2, 2, {{2, 1, 'y'}}},
    {"LastCellOfRow25Scrolls", "top" + kCsi + "25;80HZ", 25, 1, {{24, 80, 'Z'}, {25, 80, ' '}}, {{1, ""}}},
    {"LineFeedAtTheBottomScrollsAndKeepsTheColumn", "A" + kCsi + "25;1HB\n", 25, 2, {{24, 1, 'B'}}, {{1, ""}}},
    {"ScrolledInRowIsBlankInTheCurrentAttribute", kCsi + "44m" + kCsi + "25;1Hx\n", 25, 2,
     {{24, 1, 'x', 0x17}, {25, 1, ' ', 0x17}, {25, 80, ' ', 0x17}}},
    {"RowsMoveUpWhole", "one\r\ntwo" + kCsi + "25;1H\n", 25, 1, {}, {{1, "two"}}},

    // Control characters.
    {"CarriageReturnGoesToColumnOne", "abc\rX", 1, 2, {{1, 1, 'X'}, {1, 2, 'b'}}},
    {"BackspaceMovesLeftWithoutErasing", "ab\b", 1, 2, {{1, 2, 'b'}}},
    {"BackspaceStopsAtColumnOne", "\b\b", 1, 1},
    {"BellTakesNoCell", "a\ab", 1, 3, {{1, 2, 'b'}}},
    {"TabGoesToTheNextStopOfEight", "a\tb\tc", 1, 18, {{1, 9, 'b'}, {1, 17, 'c'}, {1, 2, ' '}}},
    {"TabFromAStopGoesToTheNextOne", kCsi + "1;9H\t", 1, 17},
    {"TabPastTheLastStopGoesToTheNextRow", kCsi + "1;75H\tx", 2, 2, {{2, 1, 'x'}}},
    {"NulIsIgnored", std::string("a\0b", 3), 1, 3, {{1, 2, 'b'}}},
    {"FormFeedIsAGlyphOnTheDosConsole", "a\fb", 1, 4, {{1, 2, 0x0C}, {1, 3, 'b'}}},
    {"FormFeedClearsAndHomesOnABbsTerminal", "a\fb", 1, 2, {{1, 1, 'b'}, {1, 2, ' '}}, {}, Profile::BbsTerminal},
    {"OtherControlsAndHighBytesAreGlyphs", "\x01\x1a\x7f\xc9\xff", 1, 6,
     {{1, 1, 0x01}, {1, 2, 0x1A}, {1, 3, 0x7F}, {1, 4, 0xC9}, {1, 5, 0xFF}}},

    // Erasing.
    {"ClearScreenUsesTheCurrentAttributeAndHomes", "hello" + kCsi + "44m" + kCsi + "2J", 1, 1,
     {{1, 1, ' ', 0x17}, {25, 80, ' ', 0x17}}},
    {"EdOfAnyKindClearsTheWholeScreen", "top" + kCsi + "3;5Hmid" + kCsi + "J", 1, 1, {}, {{1, ""}, {3, ""}}},
    {"EdOneAlsoClearsEverything", "top" + kCsi + "3;5Hmid" + kCsi + "1J", 1, 1, {}, {{1, ""}, {3, ""}}},
    {"EraseLineFromTheCursorOn", "abcdef" + kCsi + "1;3H" + kCsi + "41m" + kCsi + "K", 1, 3,
     {{1, 2, 'b'}, {1, 3, ' ', 0x47}, {1, 80, ' ', 0x47}, {2, 1, ' ', 0x07}}},

    // Cursor movement.
    {"SavedPositionComesBack", kCsi + "5;10H" + kCsi + "s" + kCsi + "1;1H" + kCsi + "ux", 5, 11, {{5, 10, 'x'}}},
    {"RestoreWithoutSaveIsHome", kCsi + "5;10H" + kCsi + "u", 1, 1},
    {"CursorPositionWithoutParametersIsHome", kCsi + "5;5H" + kCsi + "H", 1, 1},
    {"CursorPositionRowOnly", kCsi + "5H", 5, 1},
    {"CursorPositionColumnOnly", kCsi + ";7H", 1, 7},
    {"CursorPositionZeroIsOne", kCsi + "5;5H" + kCsi + "0;0H", 1, 1},
    {"HvpMovesLikeCup", kCsi + "3;7f", 3, 7},
    {"RowBeyond25IgnoresTheWholeMove", kCsi + "5;5H" + kCsi + "26;1H", 5, 5},
    {"ColumnBeyond80IsClamped", kCsi + "5;99H", 5, 80},
    {"CursorUp", kCsi + "10;10H" + kCsi + "3A", 7, 10},
    {"CursorDownByDefaultOne", kCsi + "10;10H" + kCsi + "B", 11, 10},
    {"CursorForward", kCsi + "10;10H" + kCsi + "5C", 10, 15},
    {"CursorBackZeroMovesOne", kCsi + "10;10H" + kCsi + "0D", 10, 9},
    {"CursorMovesStopAtTheEdges", kCsi + "10;10H" + kCsi + "99A" + kCsi + "99D", 1, 1},
    {"CursorMovesStopAtTheFarEdges", kCsi + "99B" + kCsi + "99C", 25, 80},
    {"HugeParameterDoesNotOverflow", kCsi + "99999999999999999999C", 1, 80},

    // Colours.
    {"BrightYellowOnBlue", kCsi + "0;1;33;44mx", 1, 2, {{1, 1, 'x', 0x1E}}},
    {"GreyOnBlack", kCsi + "1;31m" + kCsi + "0;0;37;40mx", 1, 2, {{1, 1, 'x', 0x07}}},
    {"BlinkingBrightMagenta", kCsi + "1;5;35;40mx", 1, 2, {{1, 1, 'x', 0x8D}}},
    {"AnsiDigitsBecomePcColours",
     kCsi + "30;47ma" + kCsi + "31mb" + kCsi + "32mc" + kCsi + "33md" + kCsi + "34me" + kCsi + "35mf" + kCsi +
         "36mg" + kCsi + "37mh",
     1, 9,
     {{1, 1, 'a', 0x70}, {1, 2, 'b', 0x74}, {1, 3, 'c', 0x72}, {1, 4, 'd', 0x76}, {1, 5, 'e', 0x71},
      {1, 6, 'f', 0x75}, {1, 7, 'g', 0x73}, {1, 8, 'h', 0x77}}},
    {"EmptySgrResets", kCsi + "1;5;31;44m" + kCsi + "mx", 1, 2, {{1, 1, 'x', 0x07}}},
    {"ReverseSwapsForegroundAndBackground", kCsi + "0;31;42;7mx", 1, 2, {{1, 1, 'x', 0x42}}},
    {"ReverseKeepsBright", kCsi + "0;1;31;42;7mx", 1, 2, {{1, 1, 'x', 0x4A}}},
    {"ReverseTwiceIsStillReverse", kCsi + "7m" + kCsi + "7mx", 1, 2, {{1, 1, 'x', 0x70}}},
    {"ColourAfterReverseStaysReversed", kCsi + "7m" + kCsi + "31mx", 1, 2, {{1, 1, 'x', 0x40}}},
    {"ConcealedIsForegroundAsBackground", kCsi + "0;1;33;44;8mx", 1, 2, {{1, 1, 'x', 0x11}}},
    {"UnderlineHasNoEffectInColour", kCsi + "0;4;32mx", 1, 2, {{1, 1, 'x', 0x02}}},
    {"UnknownSgrCodesAreIgnored", kCsi + "0;32;99;38mx", 1, 2, {{1, 1, 'x', 0x02}}},

    // Sequences that are not acted on, broken and overlong ones.
    {"PrivateModeSequenceIsConsumed", kCsi + "?25lx", 1, 2, {{1, 1, 'x'}}},
    {"UnknownFinalIsConsumed", kCsi + "5;5H" + kCsi + "2;3rx", 5, 6, {{5, 5, 'x'}}},
    {"TwoByteEscapeIsConsumed", "\x1b" "cx", 1, 2, {{1, 1, 'x'}}},
    {"StrayEscapeBeforeAControlIsDropped", "ab\x1b\rX", 1, 2, {{1, 1, 'X'}}},
    {"ControlBreaksASequenceOffAndActs", "abc" + kCsi + "1\rx", 1, 2, {{1, 1, 'x'}, {1, 2, 'b'}}},
    {"HighByteBreaksASequenceOffAndPrints", kCsi + "\xdb", 1, 2, {{1, 1, 0xDB}}},
    {"EscapeInsideASequenceStartsAnother", kCsi + "12" + kCsi + "3;4Hx", 3, 5, {{3, 4, 'x'}}},
    {"OverlongSequenceIsIgnoredWhole", kCsi + "5;5H" + kCsi + Times(100, '1') + ";2Hx", 5, 6, {{5, 5, 'x'}}},
    {"IntermediateByteMakesASequenceUnknown", kCsi + "5;5H" + kCsi + "2 Jx", 5, 6, {{5, 5, 'x'}}},
    {"ThirtyTwoParameterBytesAreStillASequence", kCsi + Times(31, ';') + "5H", 1, 1},
    {"ManyParametersAllCount", kCsi + Times(20, ';') + "1;5;31;44mx", 1, 2, {{1, 1, 'x', 0x9C}}},

    // Runs of text that meet the screen's edges or a sequence on their way.
    {"RunWrapsAtColumn80", kCsi + "1;75H" + Times(10, 'r'), 2, 5, {{1, 74, ' '}, {1, 80, 'r'}, {2, 4, 'r'}, {2, 5, ' '}}},
    {"RunEndingAtColumn80WrapsAtOnce", kCsi + "3;71H" + Times(10, 'r'), 4, 1, {{3, 80, 'r'}, {4, 1, ' '}}},
    {"RunLongerThanTwoRows", Times(170, 'r') + "e", 3, 12, {{2, 80, 'r'}, {3, 10, 'r'}, {3, 11, 'e'}}},
    {"RunScrollsOnTheLastCell", "top" + kCsi + "25;79H" + "abcd", 25, 3, {{24, 79, 'a'}, {24, 80, 'b'}, {25, 1, 'c'}, {25, 2, 'd'}},
     {{1, ""}}},
    {"LongRunScrollsTheScreenSeveralTimes", "first" + kCsi + "24;1H" + Times(300, 'r'), 25, 61, {{22, 1, 'r'}, {24, 80, 'r'}},
     {{1, ""}, {21, ""}, {25, Times(60, 'r')}}},
    {"RunInTheAttributeSetMidRun", "ab" + kCsi + "1;32mcd" + kCsi + "0mef", 1, 7,
     {{1, 2, 'b', 0x07}, {1, 3, 'c', 0x0A}, {1, 4, 'd', 0x0A}, {1, 5, 'e', 0x07}}},
    {"RunResumesAfterAMoveMidRun", "abc" + kCsi + "2;79Hdefg", 3, 3, {{1, 3, 'c'}, {2, 79, 'd'}, {2, 80, 'e'}, {3, 2, 'g'}}},
    {"RunAfterAControlMidRun", "abc\rX\nY", 2, 3, {{1, 1, 'X'}, {1, 2, 'b'}, {2, 2, 'Y'}}},
    {"HighBytesInARunArePrinted", "a\xc9\xcd\xbbz", 1, 6, {{1, 2, 0xC9}, {1, 3, 0xCD}, {1, 4, 0xBB}, {1, 5, 'z'}}},
};

// Fed a byte at a time, every script leaves the same screen and cursor as
// fed at once.
TEST_P(AnsiScriptTest, ByteByByteLeavesWhatAllAtOnceLeaves) {
  const Script& script = GetParam();
  ScreenMemory at_once;
  AnsiInterpreter whole(at_once, script.profile);
  whole.Feed(script.bytes);
  ScreenMemory by_byte;
  AnsiInterpreter single(by_byte, script.profile);
  // The cast keeps high bytes right where char is signed: -55 becomes 0xC9.
  for (const char ch : script.bytes) single.Feed(static_cast<std::uint8_t>(ch));

  EXPECT_EQ(single.Row(), whole.Row());
  EXPECT_EQ(single.Column(), whole.Column());
  // The current attribute may differ without any cell showing it, when a script ends in a colour
  // change and writes nothing more.
  EXPECT_EQ(single.Attribute(), whole.Attribute());
  // Compares the whole memory, so a difference in a cell the table does not list is found too.
  EXPECT_TRUE(std::equal(by_byte.Bytes(), by_byte.Bytes() + ScreenMemory::kBytes, at_once.Bytes()));
}

// Applies to both TEST_P bodies of the suite. The entry's name becomes part of the test name, so
// it must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Scripts, AnsiScriptTest, ::testing::ValuesIn(kScripts),
                         [](const ::testing::TestParamInfo<Script>& info) { return std::string(info.param.name); });

TEST(AnsiInterpreterTest, BellIsReportedOnceForEachBel) {
  ScreenMemory screen;
  AnsiInterpreter interpreter(screen, Profile::DosConsole);
  interpreter.Feed("ab");
  EXPECT_EQ(interpreter.BellsRung(), 0);
  interpreter.Feed('\a');
  // Reading the count also resets it, which is why the same call gives 0 directly afterwards.
  EXPECT_EQ(interpreter.BellsRung(), 1);
  EXPECT_EQ(interpreter.BellsRung(), 0);
  interpreter.Feed("\a\x1b[\a\x1b\a");  // in a sequence and after an ESC too
  EXPECT_EQ(interpreter.BellsRung(), 3);
}

TEST(AnsiInterpreterTest, MoveCursorIsClampedToTheScreen) {
  ScreenMemory screen;
  AnsiInterpreter interpreter(screen, Profile::DosConsole);
  // Out-of-range values are pulled to the nearest edge here, row and column each on its own. The
  // cursor position sequence differs: a row beyond 25 makes it ignore the whole move.
  interpreter.MoveCursor(30, 0);
  EXPECT_EQ(interpreter.Row(), 25);
  EXPECT_EQ(interpreter.Column(), 1);
  interpreter.MoveCursor(0, 99);
  EXPECT_EQ(interpreter.Row(), 1);
  EXPECT_EQ(interpreter.Column(), 80);
}

TEST(AnsiInterpreterTest, SurvivesArbitraryBytes) {
  ScreenMemory screen;
  AnsiInterpreter interpreter(screen, Profile::BbsTerminal);
  // A fixed seed and unsigned arithmetic, which wraps by definition, give the same bytes on each
  // run, so a failure can be repeated.
  std::uint32_t state = 12345;
  for (int i = 0; i < 200000; ++i) {
    state = state * 1103515245u + 12345u;
    // The byte comes from bits 16 to 23, while the choices below test bits 8 and 9 for ESC and
    // bits 12 and 13 for '['. The choice therefore does not restrict which values the plain bytes
    // can take.
    const auto byte = static_cast<std::uint8_t>(state >> 16);
    // Plenty of ESC and [ so that sequences start often.
    interpreter.Feed((state & 0x300) == 0 ? std::uint8_t{27} : (state & 0x3000) == 0 ? std::uint8_t{'['} : byte);
    // Checked after each byte, and with ASSERT, so the test ends at the first bad position instead
    // of reporting thousands that follow from it.
    ASSERT_GE(interpreter.Row(), 1);
    ASSERT_LE(interpreter.Row(), kScreenRows);
    ASSERT_GE(interpreter.Column(), 1);
    ASSERT_LE(interpreter.Column(), kScreenColumns);
  }
}

}  // namespace
}  // namespace fizz
