#include "platform/console/screen_memory.h"

namespace fizz {

namespace {

std::size_t Offset(int row, int column) {
  return static_cast<std::size_t>(((row - 1) * kScreenColumns + (column - 1)) * 2);
}

bool OnScreen(int row, int column) {
  return row >= 1 && row <= kScreenRows && column >= 1 && column <= kScreenColumns;
}

}  // namespace

ScreenMemory::ScreenMemory() { Clear(0x07); }

Cell ScreenMemory::At(int row, int column) const {
  if (!OnScreen(row, column)) return {};
  const std::size_t at = Offset(row, column);
  return {bytes_[at], bytes_[at + 1]};
}

void ScreenMemory::Put(int row, int column, Cell cell) {
  if (!OnScreen(row, column)) return;
  const std::size_t at = Offset(row, column);
  bytes_[at] = cell.ch;
  bytes_[at + 1] = cell.attr;
}

std::string ScreenMemory::RowText(int row) const {
  std::string text;
  for (int column = 1; column <= kScreenColumns; ++column) {
    text.push_back(static_cast<char>(At(row, column).ch));
  }
  return text;
}

void ScreenMemory::Clear(std::uint8_t attr) {
  for (std::size_t at = 0; at < kBytes; at += 2) {
    bytes_[at] = ' ';
    bytes_[at + 1] = attr;
  }
}

}  // namespace fizz
