#include <cstdint>
#include <string_view>

#include "door/door.h"
#include "platform/console/console.h"
#include "platform/console/screen_memory.h"
#include "platform/pc_hardware.h"

// The screen memory is a virtual buffer with no retrace to wait for, so
// SnowCheck only records what the adapter probes said. Every store and copy is
// clipped to the buffer: a cell outside it is skipped, never written past.

namespace fizz {

namespace {

constexpr std::uint16_t kMonoSegment = 0xB000;
constexpr std::uint16_t kColourSegment = 0xB800;
constexpr std::uint8_t kMonochromeMode = 7;
constexpr int kEgaProbes = 3;

// Whether the whole cell at this byte offset lies inside the screen memory.
bool CellOnScreen(std::size_t cell) { return cell + 1 < ScreenMemory::kBytes; }

}  // namespace

void Door::DetectVideo() {
  PcHardware& hardware = platform.hardware;
  if (hardware.BiosVideoMode() == kMonochromeMode) {
    state.ScreenSeg = kMonoSegment;
    state.SnowCheck = false;
  } else {
    state.ScreenSeg = kColourSegment;
    bool ega_or_better = false;
    for (int probe = 1; probe <= kEgaProbes && !ega_or_better; ++probe) {
      ega_or_better = hardware.EgaProbeAnswers(probe);
    }
    state.SnowCheck = !ega_or_better;
  }
  state.ScreenOfs = 0;
}

void Door::DetectDesqview() {
  PcHardware& hardware = platform.hardware;
  if (!hardware.DesqviewPresent()) return;
  DosWrite("\xFE Using DesqView video address\r\n");
  std::uint16_t segment = state.ScreenSeg;
  std::uint16_t offset = state.ScreenOfs;
  hardware.DesqviewVideoBuffer(segment, offset);
  state.ScreenSeg = segment;
  state.ScreenOfs = offset;
}

std::uint16_t Door::ScreenAddr(int row, int column) const {
  return static_cast<std::uint16_t>(state.ScreenOfs + (row - 1) * 160 + (column - 1) * 2);
}

void Door::ScreenWrite(int column, int row, std::uint8_t attr, std::string_view text) {
  std::uint8_t* screen = platform.console.Screen().Bytes();
  std::size_t cell = ScreenAddr(row, column);
  for (char ch : text) {
    if (CellOnScreen(cell)) {
      screen[cell] = static_cast<std::uint8_t>(ch);
      screen[cell + 1] = attr;
    }
    cell += 2;
  }
}

void Door::ScreenWriteChars(int column, int row, std::string_view text) {
  std::uint8_t* screen = platform.console.Screen().Bytes();
  std::size_t cell = ScreenAddr(row, column);
  for (char ch : text) {
    if (CellOnScreen(cell)) screen[cell] = static_cast<std::uint8_t>(ch);
    cell += 2;
  }
}

void Door::ScreenCopyFrom(std::uint16_t cell, std::uint8_t* buffer, int count) {
  const std::uint8_t* screen = platform.console.Screen().Bytes();
  for (int i = 0; i < count; ++i) {
    const std::size_t at = cell + static_cast<std::size_t>(i) * 2;
    if (!CellOnScreen(at)) continue;
    buffer[i * 2] = screen[at];
    buffer[i * 2 + 1] = screen[at + 1];
  }
}

void Door::ScreenCopyTo(const std::uint8_t* buffer, std::uint16_t cell, int count) {
  std::uint8_t* screen = platform.console.Screen().Bytes();
  for (int i = 0; i < count; ++i) {
    const std::size_t at = cell + static_cast<std::size_t>(i) * 2;
    if (!CellOnScreen(at)) continue;
    screen[at] = buffer[i * 2];
    screen[at + 1] = buffer[i * 2 + 1];
  }
}

}  // namespace fizz
