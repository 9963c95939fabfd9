/*
 * Trims each screen row while a character is still one byte, then converts it to UTF-8.
 */
#include "platform/console/screen_text.h"

#include <string_view>
#include <vector>

#include "platform/os/cp437.h"

namespace fizz {

std::string ScreenAsText(const ScreenMemory& screen) {
  // The length is given because the leading NUL would otherwise end the set at once.
  constexpr std::string_view kBlankCells("\0 \xFF", 3);
  std::vector<std::string> rows;
  for (int row = 1; row <= kScreenRows; ++row) {
    std::string cells = screen.RowText(row);
    const std::size_t last = cells.find_last_not_of(kBlankCells);
    cells.resize(last == std::string::npos ? 0 : last + 1);
    rows.push_back(Cp437ToUtf8(cells));
  }
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  // Blank rows above text stay as empty lines.
  std::string out;
  for (const std::string& row : rows) out += row + "\n";
  return out;
}

}  // namespace fizz
