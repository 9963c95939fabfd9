// A caller on a socket line, from a BBS terminal program and from a UTF-8
// terminal, raw and through telnet: the door finds out which, and both see
// the same screens.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "e2e/caller.h"
#include "e2e/child_process.h"
#include "e2e/line_visit.h"
#include "e2e/visit.h"
#include "platform/line/charset_probe.h"
#include "support/model_terminal.h"

namespace fizz::testing {
namespace {

using namespace std::chrono_literals;

struct CallerCase {
  const char* name;
  ModelTerminal::Reads reads;
  std::string charset;        // FOSSIL_COM1_CHARSET, or empty for none
  std::string terminal_type;  // the telnet client's, or empty for a raw socket
  bool answers_reports = true;
};

void PrintTo(const CallerCase& c, std::ostream* out) { *out << c.name; }

struct Seen {
  ScreenMemory menu;
  std::chrono::milliseconds to_question{};
};

// The caller on an inherited socket plays from the ANSI question to the menu,
// keeps the menu's cells, and leaves.
std::optional<Seen> MenuSeenBy(const CallerCase& c) {
  const bool telnet = !c.terminal_type.empty();
  CallerTerminal terminal{c.terminal_type, c.reads, c.answers_reports, {}};
  if (!c.charset.empty()) terminal.settings["FOSSIL_COM1_CHARSET"] = c.charset;
  const auto start = std::chrono::steady_clock::now();
  LineVisit visit(telnet ? Kind::SocketPairTelnet : Kind::SocketPairRaw, terminal);
  Caller& caller = visit.caller();

  Seen seen;
  if (!visit.WaitFor("Do you have ANSI.SYS installed")) {
    ADD_FAILURE() << caller.Screen();
    return std::nullopt;
  }
  seen.to_question = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  caller.Type("Y" + visit.Enter());
  EXPECT_TRUE(visit.WaitFor("Press [ANY KEY] to continue..")) << caller.Screen();
  caller.Type(" ");
  // The menu's last cell, the frame's corner on row 20, is drawn last.
  if (!caller.WaitForRow(20, "\xBC", visit.door())) {
    ADD_FAILURE() << caller.Screen();
    return std::nullopt;
  }
  seen.menu = caller.Cells();
  caller.Type("4");
  EXPECT_TRUE(visit.WaitFor("- Thanks for using The Fizzwell Stand -")) << caller.Screen();
  EXPECT_EQ(visit.door().WaitForExit(30s), 0);
  EXPECT_FALSE(visit.game().dir.Exists("PROG_ERR.LOG"));
  return seen;
}

// Cell for cell as a BBS terminal program is shown it untranslated.
class CallerCharsetVisitTest : public ::testing::TestWithParam<CallerCase> {
 protected:
  static const ScreenMemory& Cp437Menu() {
    static const std::optional<Seen> seen = MenuSeenBy({"Reference", ModelTerminal::Reads::Cp437, "cp437", ""});
    return seen->menu;
  }
};

TEST_P(CallerCharsetVisitTest, SeesTheSameMenuAsABbsTerminal) {
  const std::optional<Seen> seen = MenuSeenBy(GetParam());
  ASSERT_TRUE(seen.has_value());
  const ScreenMemory& expected = Cp437Menu();
  std::string all_rows;
  for (int row = 1; row <= kScreenRows; ++row) all_rows += expected.RowText(row);
  EXPECT_NE(all_rows.find('\xDB'), std::string::npos) << "the menu's art is drawn in blocks";
  for (int row = 1; row <= kScreenRows; ++row) {
    EXPECT_EQ(seen->menu.RowText(row), expected.RowText(row)) << "row " << row;
    for (int column = 1; column <= kScreenColumns; ++column) {
      ASSERT_EQ(seen->menu.At(row, column).attr, expected.At(row, column).attr) << row << "," << column;
    }
  }
  // Nobody waits out the probe's bound: an answer or a terminal type decides.
  EXPECT_LT(seen->to_question.count(), CharsetProbe::kAnswerWaitMs);
}

INSTANTIATE_TEST_SUITE_P(
    Callers, CallerCharsetVisitTest,
    ::testing::Values(CallerCase{"Utf8TerminalFoundOut", ModelTerminal::Reads::Utf8, "", ""},
                      CallerCase{"BbsTerminalFoundOut", ModelTerminal::Reads::Cp437, "", ""},
                      CallerCase{"Utf8BySetting", ModelTerminal::Reads::Utf8, "utf8", ""},
                      CallerCase{"Utf8TerminalOverTelnet", ModelTerminal::Reads::Utf8, "", "xterm-256color"},
                      // Answers no report: its terminal type alone settles it, at once.
                      CallerCase{"SyncTermNamedOverTelnet", ModelTerminal::Reads::Cp437, "", "SyncTERM", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fizz::testing
