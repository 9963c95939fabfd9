#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fizz {

constexpr int kScreenRows = 25;
constexpr int kScreenColumns = 80;

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
};

// The PC's 80x25 text screen: two-byte cells (character, attribute), row by row.
// Positions are from 1; what falls off the screen is not stored.
class ScreenMemory {
 public:
  static constexpr std::size_t kBytes = kScreenRows * kScreenColumns * 2;

  ScreenMemory();
  std::uint8_t* Bytes() { return bytes_.data(); }
  const std::uint8_t* Bytes() const { return bytes_.data(); }
  Cell At(int row, int column) const {
    if (!OnScreen(row, column)) return {};
    const std::size_t at = Offset(row, column);
    return {bytes_[at], bytes_[at + 1]};
  }
  // Inline: the output stream puts one cell per byte it prints.
  void Put(int row, int column, Cell cell) {
    if (!OnScreen(row, column)) return;
    const std::size_t at = Offset(row, column);
    bytes_[at] = cell.ch;
    bytes_[at + 1] = cell.attr;
  }
  // The characters from the cell on in one attribute, as far as the row goes.
  void PutRun(int row, int column, std::string_view text, std::uint8_t attr);
  // The cell and the rest of its row.
  void FillRow(int row, int column, Cell cell);
  std::string RowText(int row) const;  // the 80 characters of a row, CP437
  void Clear(std::uint8_t attr);

 private:
  static bool OnScreen(int row, int column) {
    return row >= 1 && row <= kScreenRows && column >= 1 && column <= kScreenColumns;
  }
  static std::size_t Offset(int row, int column) {
    return static_cast<std::size_t>(((row - 1) * kScreenColumns + (column - 1)) * 2);
  }

  std::array<std::uint8_t, kBytes> bytes_{};
};

}  // namespace fizz
