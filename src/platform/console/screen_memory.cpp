/*
 * Keeps writes to the text screen inside one row: a start off the screen writes nothing, and a run
 * or fill stops at the last column.
 */
#include "platform/console/screen_memory.h"

#include <algorithm>

namespace fizz {

ScreenMemory::ScreenMemory() { Clear(0x07); }

void ScreenMemory::PutRun(int row, int column, std::string_view text, std::uint8_t attr) {
  if (!OnScreen(row, column)) return;
  // The check above keeps the subtraction at 1 or more before the cast; at column 78 three cells
  // remain, and longer text is cut, not wrapped.
  const std::size_t count = std::min(text.size(), static_cast<std::size_t>(kScreenColumns + 1 - column));
  std::uint8_t* cell = bytes_.data() + Offset(row, column);
  for (std::size_t i = 0; i < count; ++i, cell += 2) {
    cell[0] = static_cast<std::uint8_t>(text[i]);
    cell[1] = attr;
  }
}

void ScreenMemory::FillRow(int row, int column, Cell fill) {
  if (!OnScreen(row, column)) return;
  std::uint8_t* cell = bytes_.data() + Offset(row, column);
  for (int at = column; at <= kScreenColumns; ++at, cell += 2) {
    cell[0] = fill.ch;
    cell[1] = fill.attr;
  }
}

// A row off the screen gives 80 spaces, from At's default cell.
std::string ScreenMemory::RowText(int row) const {
  std::string text;
  for (int column = 1; column <= kScreenColumns; ++column) {
    text.push_back(static_cast<char>(At(row, column).ch));
  }
  return text;
}

void ScreenMemory::Clear(std::uint8_t attr) {
  for (int row = 1; row <= kScreenRows; ++row) FillRow(row, 1, {' ', attr});
}

}  // namespace fizz
