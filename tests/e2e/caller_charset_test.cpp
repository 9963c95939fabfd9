// A caller on a socket line, from a BBS terminal program and from a UTF-8
// terminal: the door finds out which, and both callers see the same screens.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <ostream>
#include <string>

#include "e2e/visit.h"

namespace fizz::testing {
namespace {

struct CallerCase {
  const char* name;
  ModelTerminal::Reads reads;
  std::map<std::string, std::string> settings;
};

void PrintTo(const CallerCase& c, std::ostream* out) { *out << c.name; }

// Plays from the ANSI question to the menu, keeps the menu's cells, and leaves.
std::optional<ScreenMemory> MenuSeenBy(const CallerCase& c) {
  GameDir game("COM1:");
  Visit visit(game, {"fizzwell.cfg"}, c.settings, c.reads);
  EXPECT_TRUE(visit.WaitFor("Do you have ANSI.SYS installed")) << visit.Screen();
  visit.Keys("Y\r");
  EXPECT_TRUE(visit.WaitForRow(22, "Press [ANY KEY] to continue..")) << visit.Screen();
  visit.Keys(" ");
  if (!visit.WaitFor("Your choice:")) {
    ADD_FAILURE() << visit.Screen();
    return std::nullopt;
  }
  const ScreenMemory menu = visit.Cells();
  visit.Keys("4");
  EXPECT_TRUE(visit.WaitFor("- Thanks for using The Fizzwell Stand -")) << visit.Screen();
  EXPECT_EQ(visit.Finish(), 0);
  EXPECT_FALSE(game.dir.Exists("PROG_ERR.LOG"));
  return menu;
}

// Cell for cell as a BBS terminal program is shown it without any translation.
class CallerCharsetVisitTest : public ::testing::TestWithParam<CallerCase> {
 protected:
  static const ScreenMemory& Cp437Menu() {
    static const std::optional<ScreenMemory> menu =
        MenuSeenBy({"Reference", ModelTerminal::Reads::Cp437, {{"FOSSIL_COM1_CHARSET", "cp437"}}});
    return *menu;
  }
};

TEST_P(CallerCharsetVisitTest, SeesTheSameMenuAsABbsTerminal) {
  const std::optional<ScreenMemory> menu = MenuSeenBy(GetParam());
  ASSERT_TRUE(menu.has_value());
  const ScreenMemory& expected = Cp437Menu();
  EXPECT_NE(std::string(reinterpret_cast<const char*>(expected.Bytes()), 4000).find('\xDB'), std::string::npos);
  for (int row = 1; row <= kScreenRows; ++row) {
    EXPECT_EQ(menu->RowText(row), expected.RowText(row)) << "row " << row;
    for (int column = 1; column <= kScreenColumns; ++column) {
      ASSERT_EQ(menu->At(row, column).attr, expected.At(row, column).attr) << row << "," << column;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Callers, CallerCharsetVisitTest,
    ::testing::Values(CallerCase{"Utf8TerminalFoundOut", ModelTerminal::Reads::Utf8, {}},
                      CallerCase{"BbsTerminalFoundOut", ModelTerminal::Reads::Cp437, {}},
                      CallerCase{"Utf8BySetting", ModelTerminal::Reads::Utf8, {{"FOSSIL_COM1_CHARSET", "utf8"}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fizz::testing
