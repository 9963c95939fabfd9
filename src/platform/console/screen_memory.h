#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace fizz {

constexpr int kScreenRows = 25;
constexpr int kScreenColumns = 80;

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
};

// The PC's 80x25 text screen: two-byte cells (character, attribute), row by row.
class ScreenMemory {
 public:
  static constexpr std::size_t kBytes = kScreenRows * kScreenColumns * 2;

  ScreenMemory();
  std::uint8_t* Bytes() { return bytes_.data(); }
  const std::uint8_t* Bytes() const { return bytes_.data(); }
  Cell At(int row, int column) const;  // both from 1
  void Put(int row, int column, Cell cell);
  std::string RowText(int row) const;  // the 80 characters of a row, CP437
  void Clear(std::uint8_t attr);

 private:
  std::array<std::uint8_t, kBytes> bytes_{};
};

}  // namespace fizz
