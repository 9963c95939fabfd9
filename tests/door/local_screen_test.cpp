/*
 * Checks the writing, copying and window drawing that the door does straight in screen memory, and
 * how it finds that memory. Most region tests first paint the screen so that a cell's content
 * tells its place, run one operation, then compare cells inside and just outside the area it
 * should touch. Rows and columns count from 1 on a screen of 25 by 80, and a cell is a character
 * byte followed by an attribute byte. The door's calls take the column before the row, while the
 * cell helpers here take the row first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "support/door_fixture.h"

namespace fizz {
namespace {

using testing::DoorFixture;
using CellPair = std::pair<int, int>;

// What a cleared or painted cell holds: a space that still carries a colour.
CellPair Blank(int attr) { return {' ', attr}; }

class ScreenTest : public ::testing::Test, protected DoorFixture {
 protected:
  // A cell as (character, attribute), which the test framework can compare and print.
  CellPair At(int row, int column) const {
    const Cell cell = fake.console->Screen().At(row, column);
    return {cell.ch, cell.attr};
  }

  // Every cell different: its character and attribute both tell where it was.
  void PaintDistinctCells() {
    // Painting all 2000 cells also wipes what an earlier pass of a loop left behind.
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) {
        const CellPair cell = Distinct(row, column);
        fake.console->Screen().Put(
            row, column, {static_cast<std::uint8_t>(cell.first), static_cast<std::uint8_t>(cell.second)});
      }
    }
  }
  // The character runs from 34 to 113 and the attribute from 1 to 25, so row 5, column 20 holds
  // (53, 5). No painted cell holds a space, so it cannot be mistaken for a blank one.
  static CellPair Distinct(int row, int column) { return {33 + column, row}; }
};

TEST_F(ScreenTest, DetectVideoFindsTheSegmentAndWhetherToAvoidSnow) {
  // Mode 7 means the monochrome segment B000, the other modes here B800. Snow has to be avoided
  // only on a colour adapter where none of the EGA or VGA probes answers; the case answered by
  // probe 3 shows that the later probes are tried too.
  const struct {
    const char* adapter;
    std::uint8_t mode;
    int answering_probe;
    std::uint16_t segment;
    bool snow;
  } cases[] = {
      {"monochrome", 7, 0, 0xB000, false}, {"CGA", 3, 0, 0xB800, true},         {"EGA", 3, 2, 0xB800, false},
      {"VGA", 3, 1, 0xB800, false},        {"late probe", 2, 3, 0xB800, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.adapter);
    fake.hardware.video_mode = c.mode;
    fake.hardware.ega_probe = c.answering_probe;
    // A leftover offset, to show that detection sets it back to 0.
    door.state.ScreenOfs = 0x1234;
    door.DetectVideo();
    EXPECT_EQ(door.state.ScreenSeg, c.segment);
    EXPECT_EQ(door.state.SnowCheck, c.snow);
    EXPECT_EQ(door.state.ScreenOfs, 0);
  }
}

TEST_F(ScreenTest, DesqviewGivesItsOwnVideoBufferAndSaysSo) {
  // Without DESQview the call prints nothing and the usual colour segment stays.
  door.DetectDesqview();
  EXPECT_EQ(fake.view->output, "");
  EXPECT_EQ(door.state.ScreenSeg, 0xB800);

  fake.hardware.desqview = true;
  fake.hardware.desqview_segment = 0xA000;
  fake.hardware.desqview_offset = 160;
  door.DetectDesqview();
  EXPECT_EQ(fake.view->output, "\xFE Using DesqView video address\r\n");
  EXPECT_EQ(door.state.ScreenSeg, 0xA000);
  EXPECT_EQ(door.state.ScreenOfs, 160);
  EXPECT_EQ(door.ScreenAddr(1, 1), 160);
  // An address is the buffer's offset plus 160 bytes for each row above and 2 for each column to
  // the left: 160 + 1 * 160 + 2 * 2 = 324.
  EXPECT_EQ(door.ScreenAddr(2, 3), 160 + 160 + 4);
}

TEST_F(ScreenTest, ScreenWriteFillsExactlyTheCellsOfItsText) {
  // 78 characters from column 2 end at column 79, so the first and last cells of the row must keep
  // their old attribute.
  door.ScreenWrite(2, 24, 0x70, std::string(78, 'S'));
  EXPECT_EQ(fake.ScreenRow(24), " " + std::string(78, 'S') + " ");
  EXPECT_EQ(At(24, 1).second, 0x07);
  EXPECT_EQ(At(24, 2).second, 0x70);
  EXPECT_EQ(At(24, 79).second, 0x70);
  EXPECT_EQ(At(24, 80).second, 0x07);
  EXPECT_EQ(fake.ScreenRow(25), std::string(80, ' '));
}

TEST_F(ScreenTest, ScreenWriteRunsOnToTheNextRow) {
  // Columns 79 and 80 take "ab"; the rest goes on at column 1 of the row below, as the cells
  // follow each other in memory.
  door.ScreenWrite(79, 3, 0x1F, "abcd");
  EXPECT_EQ(fake.ScreenRow(3).substr(78), "ab");
  EXPECT_EQ(fake.ScreenRow(4).substr(0, 3), "cd ");
}

TEST_F(ScreenTest, ScreenWriteCharsKeepsTheCellsAttributes) {
  door.ScreenWrite(1, 24, 0x70, std::string(10, ' '));
  door.ScreenWriteChars(3, 24, "hi");
  EXPECT_EQ(fake.ScreenRow(24).substr(0, 5), "  hi ");
  EXPECT_EQ(At(24, 3).second, 0x70);
  EXPECT_EQ(At(24, 4).second, 0x70);
}

TEST_F(ScreenTest, WritesAndCopiesBeyondTheScreenAreClipped) {
  PaintDistinctCells();
  // A copy of the raw bytes, so that a stray write anywhere on the screen shows up, not only one
  // near the edge.
  const std::vector<std::uint8_t> before(fake.console->Screen().Bytes(),
                                         fake.console->Screen().Bytes() + ScreenMemory::kBytes);
  const int cursor_row = fake.console->CursorRow();
  door.ScreenWrite(1, 26, 0x4F, std::string(200, 'z'));
  door.ScreenWriteChars(1, 30, std::string(200, 'z'));
  // 400 bytes are 200 cells: the copy calls count cells, not bytes, so their buffers need two
  // bytes for each.
  const std::vector<std::uint8_t> cells(400, 'q');
  door.ScreenCopyTo(cells.data(), door.ScreenAddr(26, 1), 200);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), fake.console->Screen().Bytes()));
  EXPECT_EQ(fake.console->CursorRow(), cursor_row);

  // The text starts two cells before the end of the screen: "xy" fits and "z!" is dropped, without
  // wrapping to the top.
  door.ScreenWrite(79, 25, 0x4F, "xyz!");
  EXPECT_EQ(fake.ScreenRow(25).substr(78), "xy");

  std::vector<std::uint8_t> out(8, 0xEE);
  // Asks for four cells where only the last one of the screen exists. That cell holds the 'y' just
  // written, and the other six bytes keep their 0xEE, so a caller must not rely on the whole
  // buffer being filled.
  door.ScreenCopyFrom(door.ScreenAddr(25, 80), out.data(), 4);
  EXPECT_EQ(out[0], 'y');
  EXPECT_EQ(out[1], 0x4F);
  EXPECT_EQ(out[2], 0xEE) << "cells past the screen leave the buffer as it was";
}

TEST_F(ScreenTest, CopyFromAndToMoveWholeCells) {
  PaintDistinctCells();
  std::vector<std::uint8_t> buffer(10 * 2);
  door.ScreenCopyFrom(door.ScreenAddr(5, 20), buffer.data(), 10);
  door.ScreenCopyTo(buffer.data(), door.ScreenAddr(12, 1), 10);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(At(12, 1 + i), Distinct(5, 20 + i)) << i;
  // The eleventh cell is untouched, which shows the count is exact.
  EXPECT_EQ(At(12, 11), Distinct(12, 11));
}

TEST_F(ScreenTest, RepeatCharGivesUpToEightyCopies) {
  const struct {
    std::uint8_t count;
    std::string text;
  } cases[] = {{0, ""}, {1, "-"}, {80, std::string(80, '-')}, {81, "-"}, {255, "-"}};
  // A count above 80 is not cut to 80 but gives a single character, so 81 yields "-".
  for (const auto& c : cases) EXPECT_EQ(Door::RepeatChar(c.count, '-'), c.text) << int(c.count);
}

TEST_F(ScreenTest, MakeAttrPutsTheBackgroundInTheHighNibble) {
  // The foreground comes first and the background second: 14 on 1 is 1 * 16 + 14 = 0x1E.
  // Background 15 keeps all four bits, which sets the top bit of the attribute.
  EXPECT_EQ(Door::MakeAttr(0, 7), 0x70);
  EXPECT_EQ(Door::MakeAttr(14, 1), 0x1E);
  EXPECT_EQ(Door::MakeAttr(15, 15), 0xFF);
}

TEST_F(ScreenTest, MoveRegionOntoAnOverlappingPlaceKeepsEveryCell) {
  // One shift for each direction and two diagonal ones. A plain copy from the top down would fail
  // for (0, 1): row 5 would land on row 6 before row 6 had been read.
  const struct {
    int dx;
    int dy;
  } shifts[] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}, {2, 2}, {-3, -1}};
  for (const auto& shift : shifts) {
    SCOPED_TRACE(std::to_string(shift.dx) + "," + std::to_string(shift.dy));
    PaintDistinctCells();
    // Takes left, top, right and bottom of the region, then the new left and top.
    door.MoveRegion(10, 5, 30, 12, 10 + shift.dx, 5 + shift.dy);
    for (int row = 5; row <= 12; ++row) {
      for (int column = 10; column <= 30; ++column) {
        ASSERT_EQ(At(row + shift.dy, column + shift.dx), Distinct(row, column)) << row << "," << column;
      }
    }
  }
}

TEST_F(ScreenTest, ScrollRegionMovesRowsUpAndBlanksTheLastKeepingItsAttributes) {
  PaintDistinctCells();
  door.ScrollRegion(1, 1, 80, 23);
  for (int row = 1; row <= 22; ++row) {
    // The rows moved up carry their attributes with them, so row 1 now shows attribute 2.
    for (int column = 1; column <= 80; ++column) ASSERT_EQ(At(row, column), Distinct(row + 1, column));
  }
  for (int column = 1; column <= 80; ++column) {
    // The freed row gets spaces but keeps attribute 23, its own from before the scroll. The two
    // rows below the region stay as they were.
    ASSERT_EQ(At(23, column), Blank(Distinct(23, column).second)) << column;
    ASSERT_EQ(At(24, column), Distinct(24, column));
    ASSERT_EQ(At(25, column), Distinct(25, column));
  }
}

TEST_F(ScreenTest, FillRegionStopsAtColumnEighty) {
  PaintDistinctCells();
  // Columns 81 to 90 do not exist. Unclipped, they would run on into columns 1 to 10 of the next
  // row, which is why column 1 of rows 4 and 5 is checked below. Foreground 15 on background 4
  // gives 0x4F.
  door.FillRegion(75, 3, 90, 4, 15, 4);
  for (int row = 3; row <= 4; ++row) {
    EXPECT_EQ(At(row, 74), Distinct(row, 74));
    for (int column = 75; column <= 80; ++column) EXPECT_EQ(At(row, column), Blank(0x4F));
  }
  EXPECT_EQ(At(4, 1), Distinct(4, 1));
  EXPECT_EQ(At(5, 1), Distinct(5, 1));
}

TEST_F(ScreenTest, DrawWindowPaintsFrameAndInsideInOneAttribute) {
  PaintDistinctCells();
  // The corners count as part of the window: columns 11 to 20 and rows 6 to 10 make 10 * 5 = 50
  // cells.
  door.DrawWindow(11, 6, 20, 10, 14, 1);
  int painted = 0;
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const bool inside = row >= 6 && row <= 10 && column >= 11 && column <= 20;
      ASSERT_EQ(At(row, column), inside ? Blank(0x1E) : Distinct(row, column)) << row << "," << column;
      painted += inside;
    }
  }
  EXPECT_EQ(painted, 50);
}

TEST_F(ScreenTest, DrawFramePaintsOnlyTheBorder) {
  PaintDistinctCells();
  door.DrawFrame(11, 6, 20, 10, 0, 7);
  EXPECT_EQ(At(6, 11), Blank(0x70));
  EXPECT_EQ(At(6, 15), Blank(0x70));
  EXPECT_EQ(At(8, 20), Blank(0x70));
  EXPECT_EQ(At(10, 19), Blank(0x70));
  // The cells diagonally inside two of the corners are still the painted ones, so the frame is one
  // cell thick.
  EXPECT_EQ(At(7, 12), Distinct(7, 12));
  EXPECT_EQ(At(9, 19), Distinct(9, 19));
  EXPECT_EQ(At(6, 21), Distinct(6, 21));
}

TEST_F(ScreenTest, StatusWindowPaintsBothBottomRowsBlackOnGrey) {
  PaintDistinctCells();
  // The last cell of the screen, row 25, column 80, is painted as well, and row 23 shows that
  // nothing scrolled.
  door.DrawWindow(1, 24, 80, 25, 0, 7);
  for (int column = 1; column <= 80; ++column) {
    ASSERT_EQ(At(24, column), Blank(0x70));
    ASSERT_EQ(At(25, column), Blank(0x70));
    ASSERT_EQ(At(23, column), Distinct(23, column));
  }
}

}  // namespace
}  // namespace fizz
