#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "door/door.h"

// Regions on the local screen memory: corners inclusive, column before row.
// Moves and fills take a region with reversed corners as empty.

namespace fizz {

namespace {

constexpr char kBlank = ' ';
constexpr int kLastColumn = 80;

std::string Blanks(int count) {
  return Door::RepeatChar(static_cast<std::uint8_t>(std::clamp(count, 0, 255)), kBlank);
}

}  // namespace

std::string Door::RepeatChar(std::uint8_t count, char ch) {
  if (count > kLastColumn) return std::string(1, ch);
  return std::string(count, ch);
}

std::uint8_t Door::MakeAttr(std::uint8_t fg, std::uint8_t bg) {
  return static_cast<std::uint8_t>((bg << 4) | fg);
}

void Door::MoveRegion(int x1, int y1, int x2, int y2, int nx, int ny) {
  const int width = x2 - x1 + 1;
  const int height = y2 - y1 + 1;
  if (width <= 0 || height <= 0) return;
  // The whole region is saved before any of it is written, so a target that
  // overlaps the source comes out right.
  const std::size_t row_bytes = static_cast<std::size_t>(width) * 2;
  std::vector<std::uint8_t> buffer(row_bytes * static_cast<std::size_t>(height));
  for (int row = y1; row <= y2; ++row) {
    ScreenCopyFrom(ScreenAddr(row, x1), buffer.data() + (row - y1) * row_bytes, width);
  }
  for (int row = ny; row < ny + height; ++row) {
    ScreenCopyTo(buffer.data() + (row - ny) * row_bytes, ScreenAddr(row, nx), width);
  }
}

void Door::ScrollRegion(int x1, int y1, int x2, int y2) {
  MoveRegion(x1, y1 + 1, x2, y2, x1, y1);
  ScreenWriteChars(x1, y2, Blanks(x2 - x1 + 1));  // the last row keeps its attributes
}

void Door::FillRegion(int x1, int y1, int x2, int y2, std::uint8_t fg, std::uint8_t bg) {
  if (x2 > kLastColumn) x2 = kLastColumn;
  const std::uint8_t attr = MakeAttr(fg, bg);
  for (int row = y1; row <= y2; ++row) ScreenWrite(x1, row, attr, Blanks(x2 - x1 + 1));
}

void Door::DrawFrame(int x1, int y1, int x2, int y2, std::uint8_t fg, std::uint8_t bg) {
  const std::uint8_t attr = MakeAttr(fg, bg);
  const std::string blank(1, kBlank);
  const auto edge = [&](int row) {
    ScreenWrite(x1, row, attr, blank);
    ScreenWrite(x1 + 1, row, attr, Blanks(x2 - x1 - 1));
    ScreenWrite(x2, row, attr, blank);
  };
  edge(y1);
  for (int row = y1 + 1; row <= y2 - 1; ++row) {
    ScreenWrite(x1, row, attr, blank);
    ScreenWrite(x2, row, attr, blank);
  }
  edge(y2);
}

void Door::DrawWindow(int x1, int y1, int x2, int y2, std::uint8_t fg, std::uint8_t bg) {
  DrawFrame(x1, y1, x2, y2, fg, bg);
  FillRegion(x1 + 1, y1 + 1, x2 - 1, y2 - 1, fg, bg);
}

}  // namespace fizz
