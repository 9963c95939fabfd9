/*
 * Drives the probe that finds out whether a terminal reads UTF-8 or CP437. The probe's question
 * makes the terminal report its cursor twice, and the distance between the two positions tells how
 * the bytes in between were read. Bytes and times are passed in by hand through Feed and Idle, so
 * no test sleeps. Once a result is Decided, its erase string has to be sent to the terminal, which
 * removes the question from the screen. Anything that was not an answer is available from Typed.
 */
#include "platform/line/charset_probe.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "support/model_terminal.h"

namespace fizz {
namespace {

using testing::ModelTerminal;

// Not the home row, so a cursor wrongly left at the top would fail the check.
constexpr int kProbeRow = 7;
// Not 0, so the tests also show that the wait is counted from the start handed to the probe.
constexpr std::int64_t kStartMs = 5000;

// Puts a line on the terminal and leaves the cursor at its end.
void ShowALine(ModelTerminal& terminal) {
  terminal.Feed("\x1B[" + std::to_string(kProbeRow) + ";1HWelcome to the BBS");
}

// The erase string inside the result has already been fed to the terminal when Ask returns this.
struct Asked {
  CharsetProbe::Result result;
  std::string typed;
};

// Sends the question; what the terminal answers arrives at answer_ms, after
// the bytes typed before it; then the probe waits out its bound if it must.
Asked Ask(ModelTerminal& terminal, std::string_view typed_first, std::int64_t answer_ms) {
  CharsetProbe probe(kStartMs);
  terminal.Feed(CharsetProbe::Question());
  // Asking at the starting time itself must not decide anything.
  CharsetProbe::Result result = probe.Idle(kStartMs);
  EXPECT_EQ(result.status, CharsetProbe::Status::Asking);
  // TakeAnswers is called after the question was fed, and what was typed goes in front, as keys
  // pressed before the answers would arrive.
  for (const char ch : std::string(typed_first) + terminal.TakeAnswers()) {
    result = probe.Feed(static_cast<std::uint8_t>(ch), answer_ms);
  }
  // Reached only if the answers did not settle it, as with a terminal that stays silent.
  if (result.status == CharsetProbe::Status::Asking) {
    const std::int64_t left_ms = probe.WaitLeftMs(answer_ms);
    // Tests the bound from both sides: one millisecond earlier the probe still waits, at the bound
    // it decides. For a silent terminal looked at after 40 ms, left_ms is the full wait less 40.
    EXPECT_EQ(probe.Idle(answer_ms + left_ms - 1).status, CharsetProbe::Status::Asking);
    result = probe.Idle(answer_ms + left_ms);
  }
  EXPECT_EQ(result.status, CharsetProbe::Status::Decided);
  terminal.Feed(result.erase);
  return {result, probe.Typed()};
}

// `reads` is how the model takes bytes and `answers` whether it reports its cursor; the two are
// independent.
struct ProbeCase {
  const char* name;
  ModelTerminal::Reads reads;
  bool answers;
  Charset expected;
};

void PrintTo(const ProbeCase& c, std::ostream* out) { *out << c.name; }

class CharsetProbeTest : public ::testing::TestWithParam<ProbeCase> {};

// Decided within the bound, and the row and the cursor are as they were
// before the question.
TEST_P(CharsetProbeTest, DecidesAndLeavesNothingOnTheScreen) {
  const ProbeCase& c = GetParam();
  ModelTerminal terminal(AnsiInterpreter::Profile::BbsTerminal, c.reads, c.answers);
  ShowALine(terminal);
  const std::string before = terminal.Row(kProbeRow);
  const int column = terminal.CursorColumn();
  // Goes through question, answers and erase, so the checks below compare the screen after the
  // clean-up with the one before the question.
  const Asked asked = Ask(terminal, "", kStartMs + 40);
  EXPECT_EQ(asked.result.charset, c.expected);
  EXPECT_EQ(terminal.Row(kProbeRow), before);
  EXPECT_EQ(terminal.CursorRow(), kProbeRow);
  EXPECT_EQ(terminal.CursorColumn(), column);
  EXPECT_EQ(asked.typed, "");
}

// The silent terminal does read UTF-8, but without answers the probe cannot know that and falls
// back to CP437.
INSTANTIATE_TEST_SUITE_P(
    Terminals, CharsetProbeTest,
    ::testing::Values(ProbeCase{"Utf8Terminal", ModelTerminal::Reads::Utf8, true, Charset::Utf8},
                      ProbeCase{"Cp437Terminal", ModelTerminal::Reads::Cp437, true, Charset::Cp437},
                      ProbeCase{"NeverAnswers", ModelTerminal::Reads::Utf8, false, Charset::Cp437}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CharsetProbeTest, AnUnansweredTerminalIsCp437AtTheBound) {
  CharsetProbe probe(kStartMs);
  EXPECT_EQ(probe.WaitLeftMs(kStartMs), CharsetProbe::kAnswerWaitMs);
  EXPECT_EQ(probe.Idle(kStartMs + CharsetProbe::kAnswerWaitMs - 1).status, CharsetProbe::Status::Asking);
  const CharsetProbe::Result result = probe.Idle(kStartMs + CharsetProbe::kAnswerWaitMs);
  EXPECT_EQ(result.status, CharsetProbe::Status::Decided);
  EXPECT_EQ(result.charset, Charset::Cp437);
  // No position was reported, so the clean-up restores the cursor the terminal saved and erases
  // from there to the end of the line.
  EXPECT_EQ(result.erase, "\x1B[u\x1B[K");
  // Past the bound the time left is 0, not negative, so it can serve as a timeout.
  EXPECT_EQ(probe.WaitLeftMs(kStartMs + 2 * CharsetProbe::kAnswerWaitMs), 0);
}

// A telnet terminal type that settles it leaves the probe to be erased.
TEST(CharsetProbeTest, KnownBeforeTheAnswersStillErases) {
  ModelTerminal terminal(AnsiInterpreter::Profile::BbsTerminal, ModelTerminal::Reads::Cp437, false);
  ShowALine(terminal);
  const std::string before = terminal.Row(kProbeRow);
  CharsetProbe probe(kStartMs);
  terminal.Feed(CharsetProbe::Question());
  // Decides at once, with neither an answer nor the bound reached.
  const CharsetProbe::Result result = probe.Known(Charset::Cp437);
  EXPECT_EQ(result.status, CharsetProbe::Status::Decided);
  EXPECT_EQ(result.charset, Charset::Cp437);
  terminal.Feed(result.erase);
  EXPECT_EQ(terminal.Row(kProbeRow), before);
}

TEST(CharsetProbeTest, OneAnswerIsNotEnough) {
  CharsetProbe probe(kStartMs);
  CharsetProbe::Result result;
  for (const char ch : std::string("\x1B[3;1R")) result = probe.Feed(static_cast<std::uint8_t>(ch), kStartMs + 10);
  EXPECT_EQ(result.status, CharsetProbe::Status::Asking);
  result = probe.Idle(kStartMs + CharsetProbe::kAnswerWaitMs);
  EXPECT_EQ(result.charset, Charset::Cp437);
  // The one report gives the position: 3;1R comes back as a move to 3;1, where the erasing starts,
  // in place of the restore used when no report came.
  EXPECT_EQ(result.erase, "\x1B[3;1H\x1B[K");
}

// Keys typed while the terminal is asked are kept for the door, a cursor key
// whole; reports that are not the two answers count as typed too.
TEST(CharsetProbeTest, KeepsWhatTheCallerTyped) {
  ModelTerminal terminal(AnsiInterpreter::Profile::BbsTerminal, ModelTerminal::Reads::Utf8, true);
  ShowALine(terminal);
  // The typed text ends in an unfinished sequence, ESC O, directly before the first answer's ESC.
  // It must be kept as typed and must not swallow the answer.
  const Asked asked = Ask(terminal, "Y\x1B[A\x1BO", kStartMs + 40);
  EXPECT_EQ(asked.result.charset, Charset::Utf8);
  EXPECT_EQ(asked.typed, "Y\x1B[A\x1BO");
}

// A flood of every byte (a paste, line noise) is no answer; what is kept of
// it as typed stays within a receive buffer's size.
TEST(CharsetProbeTest, AFloodOfBytesIsBoundedAndDecidesCp437) {
  CharsetProbe probe(kStartMs);
  CharsetProbe::Result result;
  for (int i = 0; i < (1 << 20); ++i) {
    // 7 and 256 share no factor, so each 256 steps produce every byte value once, and ESC is never
    // directly followed by '['.
    result = probe.Feed(static_cast<std::uint8_t>((i * 7) % 256), kStartMs + 10);
  }
  // All bytes carry a time inside the wait, so only the clock can end the asking, not the amount
  // of data.
  EXPECT_EQ(result.status, CharsetProbe::Status::Asking);
  // 1,048,576 bytes went in, 256 times 4096, so a buffer without a limit would be far over this.
  EXPECT_LE(probe.Typed().size(), 4096u + 32u);
  EXPECT_EQ(probe.Idle(kStartMs + CharsetProbe::kAnswerWaitMs).charset, Charset::Cp437);
}

struct AnswersCase {
  const char* name;
  std::string answers;
  Charset expected;
};

void PrintTo(const AnswersCase& c, std::ostream* out) { *out << c.name; }

class CharsetAnswersTest : public ::testing::TestWithParam<AnswersCase> {};

// The decision has to fall by the last byte of the second report, since neither Idle nor the clock
// helps here.
TEST_P(CharsetAnswersTest, OnlyOneColumnOnTheSameRowIsUtf8) {
  CharsetProbe probe(kStartMs);
  CharsetProbe::Result result;
  for (const char ch : GetParam().answers) result = probe.Feed(static_cast<std::uint8_t>(ch), kStartMs);
  EXPECT_EQ(result.status, CharsetProbe::Status::Decided);
  EXPECT_EQ(result.charset, GetParam().expected);
}

// Columns 19 and 20 on one row mean a single cell was used, hence UTF-8. A distance of 2 or 3
// means the bytes were shown separately. At the right margin the column stays at 80, a distance of
// 0, and after a wrap the rows differ; neither proves one cell, so both give CP437.
INSTANTIATE_TEST_SUITE_P(
    Answers, CharsetAnswersTest,
    ::testing::Values(AnswersCase{"OneColumn", "\x1B[7;19R\x1B[7;20R", Charset::Utf8},
                      AnswersCase{"TwoColumns", "\x1B[7;19R\x1B[7;21R", Charset::Cp437},
                      AnswersCase{"ThreeColumns", "\x1B[7;19R\x1B[7;22R", Charset::Cp437},
                      AnswersCase{"HeldAtTheMargin", "\x1B[7;80R\x1B[7;80R", Charset::Cp437},
                      AnswersCase{"WrappedToTheNextRow", "\x1B[24;80R\x1B[25;2R", Charset::Cp437}),
    [](const auto& info) { return std::string(info.param.name); });

struct TerminalTypeCase {
  const char* name;
  std::string type;
  bool cp437;
};

void PrintTo(const TerminalTypeCase& c, std::ostream* out) { *out << c.name; }

class TerminalTypeTest : public ::testing::TestWithParam<TerminalTypeCase> {};

TEST_P(TerminalTypeTest, KnowsTheBbsTerminals) {
  EXPECT_EQ(NamesCp437Terminal(GetParam().type), GetParam().cp437);
}

// The names match in any case, as SyncTERM and NETRUNNER show. A plain "ANSI" counts as a BBS
// terminal, while xterm and VT100 do not.
INSTANTIATE_TEST_SUITE_P(Types, TerminalTypeTest,
                         ::testing::Values(TerminalTypeCase{"SyncTerm", "SyncTERM", true},
                                           TerminalTypeCase{"NetRunner", "NETRUNNER", true},
                                           TerminalTypeCase{"AnsiBbs", "ansi-bbs", true},
                                           TerminalTypeCase{"Ansi", "ANSI", true},
                                           TerminalTypeCase{"Xterm", "xterm-256color", false},
                                           TerminalTypeCase{"Vt100", "VT100", false},
                                           TerminalTypeCase{"Unknown", "", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fizz
