// The shipped screen files leave the program's places free: the fields it
// writes, the rows of its prompts, and the status bar below.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/console/ansi_interpreter.h"
#include "platform/console/screen_memory.h"

namespace fizz::testing {
namespace {

std::string ReadDataFile(const std::string& name) {
  std::ifstream in(std::filesystem::path(FIZZ_SOURCE_DIR) / "data" / name, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

struct Area {
  int row;
  int first_column;
  int last_column;
};

// A row drawn across as one rule ("─"), with the label somewhere on it.
struct Rule {
  int row;
  int first_column;
  int last_column;
  std::string label;
};

struct ScreenFileCase {
  const char* name;
  const char* file;
  int max_lines;
  std::vector<Area> blank;            // written by the program
  std::vector<std::string> labels;    // must be on the screen
  std::vector<Rule> rules = {};

  friend void PrintTo(const ScreenFileCase& c, std::ostream* os) { *os << c.name; }
};

constexpr char kRuleBar = '\xC4';  // CP437 "─"
constexpr std::uint8_t kDarkBlueOnBlack = 0x01;

class ScreenFileTest : public ::testing::TestWithParam<ScreenFileCase> {};

TEST_P(ScreenFileTest, LeavesTheProgramsPlacesFree) {
  const ScreenFileCase& c = GetParam();
  std::string file = ReadDataFile(c.file);
  ASSERT_FALSE(file.empty()) << c.file;

  ScreenMemory screen;
  AnsiInterpreter console(screen, AnsiInterpreter::Profile::DosConsole);
  console.Feed(file);

  // Every line ends in CR LF, and none reaches column 80, where the console
  // would wrap and push the rest down.
  int lines = static_cast<int>(std::count(file.begin(), file.end(), '\n'));
  EXPECT_EQ(std::count(file.begin(), file.end(), '\r'), lines);
  // The door reads a line into 255 characters and adds its CR LF within them.
  for (std::size_t start = 0, end; (end = file.find("\r\n", start)) != std::string::npos;
       start = end + 2) {
    EXPECT_LE(end - start, 253u) << "line at byte " << start << " would lose its end";
  }
  EXPECT_TRUE(file.ends_with("\r\n")) << "text after the last line end";
  EXPECT_LE(lines, c.max_lines);
  EXPECT_EQ(console.Row(), lines + 1) << "a line wrapped";
  EXPECT_EQ(file.find("\x1b[2J"), std::string::npos) << "the door clears the screen itself";

  for (const Area& area : c.blank) {
    for (int column = area.first_column; column <= area.last_column; ++column) {
      EXPECT_EQ(screen.At(area.row, column).ch, ' ')
          << "row " << area.row << ", column " << column << ":\n"
          << screen.RowText(area.row);
    }
  }
  for (const Rule& rule : c.rules) {
    const std::string row = screen.RowText(rule.row);
    std::string across = row.substr(rule.first_column - 1, rule.last_column - rule.first_column + 1);
    const std::size_t label = across.find(rule.label);
    ASSERT_NE(label, std::string::npos) << rule.label << " missing from row " << rule.row << ":\n" << row;
    across.erase(label, rule.label.size());
    EXPECT_EQ(across, std::string(across.size(), kRuleBar)) << "row " << rule.row << ":\n" << row;
  }
  // Dark blue on black can hardly be seen.
  std::vector<std::string> dark;
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const Cell cell = screen.At(row, column);
      if (cell.ch != ' ' && cell.attr == kDarkBlueOnBlack) {
        dark.push_back(std::to_string(row) + "," + std::to_string(column));
      }
    }
  }
  EXPECT_TRUE(dark.empty()) << dark.size() << " cells in dark blue on black, the first at " << dark[0];
  std::string all;
  for (int row = 1; row <= kScreenRows; ++row) all += screen.RowText(row) + "\n";
  for (const std::string& label : c.labels) {
    EXPECT_NE(all.find(label), std::string::npos) << label << " missing from\n" << all;
  }
}

std::vector<Area> WholeRows(int first, int last) {
  std::vector<Area> rows;
  for (int row = first; row <= last; ++row) rows.push_back({row, 1, 80});
  return rows;
}

std::vector<Area> Join(std::vector<Area> a, const std::vector<Area>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

INSTANTIATE_TEST_SUITE_P(
    Data, ScreenFileTest,
    ::testing::Values(
        ScreenFileCase{"Title", "!FIZZ11a.ASC", 21, WholeRows(22, 25), {"v1.1"}},
        ScreenFileCase{"Menu",
                       "!fizz11c.asc",
                       23,
                       Join({{14, 48, 60}}, WholeRows(24, 25)),
                       {"Play a season", "instructions", "high scores", "Return to the BBS",
                        "Your choice:"}},
        ScreenFileCase{"Game",
                       "!FIZZ11b.ASC",
                       18,
                       Join({{2, 68, 71},
                             {4, 37, 69},
                             {7, 60, 67},
                             {8, 60, 67},
                             {9, 60, 67},
                             {11, 50, 55},
                             {13, 15, 16},
                             {13, 37, 80},
                             {14, 37, 80},
                             {17, 25, 34}},
                            WholeRows(19, 25)),
                       {"Week", "Sugar", "Drink mix", "Cups", "Money"},
                       // The sales rows sit between two rules as wide as they are.
                       {{12, 36, 79, " Sales and weather "}, {15, 36, 79, ""}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fizz::testing
