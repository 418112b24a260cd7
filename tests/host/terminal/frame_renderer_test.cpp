/*
 * Checks the exact bytes render_frame sends, comparing whole strings so that their order and any
 * extra byte count too. A case fills ScreenFrames with put, then passes either a null pointer, for
 * a terminal whose contents are not known, or the frame shown before, for an update. The expected
 * answer is spelled from the constants below and at. The last argument gives the terminal's rows
 * and columns, and leaving it empty means that the whole screen fits.
 */
#include "host/terminal/frame_renderer.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace lotwright::host {
namespace {

// Goes out before cells are written, with show as the last bytes; a change of the cursor alone
// uses neither.
const std::string hide = "\x1b[?25l";
const std::string show = "\x1b[?25h";
// Erasing the display does not move the cursor, so it is sent home separately.
const std::string clear = "\x1b[H\x1b[2J";
// Only rows 1 to 24 scroll, so a line feed on row 24 leaves row 25 in place.
const std::string region = "\x1b[1;24r";
const std::string underline = "\x1b[3 q";
const std::string block = "\x1b[1 q";

// Rows and columns count from 1, as the terminal counts them: at(4, 24) is ESC [4;24H.
std::string at(int row, int column) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

// Takes positions counted from 1 and does not wrap: "yz" at row 24, column 79 fills cells[23][78]
// and cells[23][79], and a longer text would leave the row.
void put(ScreenFrame& frame, int row, int column, std::string_view text) {
  for (const char c : text) {
    frame.cells[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)] = c;
    ++column;
  }
}

TEST(FrameRendererTest, FromNothingClearsSetsTheScrollingRegionAndDrawsEverything) {
  // A default frame has its cursor at row 1, column 1 with the underline shape, and its blank
  // cells cost nothing after the clear.
  ScreenFrame blank;
  EXPECT_EQ(render_frame(nullptr, blank, {}), hide + region + clear + underline + at(1, 1) + show);

  ScreenFrame frame;
  put(frame, 4, 24, "Lotwright");
  // Row 25 is filled before row 24, yet the output goes from top to bottom.
  put(frame, 25, 1, "X");
  put(frame, 24, 79, "yz");
  frame.cursor_row = 5;
  frame.cursor_column = 3;
  frame.cursor_shape = CursorShape::block;
  EXPECT_EQ(render_frame(nullptr, frame, {}), hide + region + clear + at(4, 24) + "Lotwright" +
                                                  at(24, 79) + "yz" + at(25, 1) + "X" + block +
                                                  at(5, 3) + show);
}

TEST(FrameRendererTest, OnlyChangedCellsAreWritten) {
  ScreenFrame before;
  put(before, 3, 1, "abcdefgh");
  before.cursor_row = 3;
  // Every frame here keeps this cursor, yet at(3, 9) is expected after a drawing, because writing
  // cells moves the terminal's own cursor.
  before.cursor_column = 9;

  ScreenFrame one_cell = before;
  put(one_cell, 3, 5, "E");
  EXPECT_EQ(render_frame(&before, one_cell, {}), hide + at(3, 5) + "E" + at(3, 9) + show);

  // Two changes on one row are one stretch, the cells between rewritten as they are.
  ScreenFrame two_cells = before;
  put(two_cells, 3, 2, "B");
  put(two_cells, 3, 6, "F");
  put(two_cells, 7, 80, "!");
  EXPECT_EQ(render_frame(&before, two_cells, {}),
            hide + at(3, 2) + "BcdeF" + at(7, 80) + "!" + at(3, 9) + show);

  EXPECT_EQ(render_frame(&before, before, {}), "");
}

TEST(FrameRendererTest, CursorMovesAndShapesAloneSendOnlyThemselves) {
  ScreenFrame before;
  ScreenFrame moved = before;
  // With no cell changed there is nothing to hide the cursor for, so the position goes out bare.
  moved.cursor_row = 25;
  moved.cursor_column = 12;
  EXPECT_EQ(render_frame(&before, moved, {}), at(25, 12));

  ScreenFrame shaped = before;
  shaped.cursor_shape = CursorShape::block;
  EXPECT_EQ(render_frame(&before, shaped, {}), block);
  EXPECT_EQ(render_frame(&shaped, before, {}), underline);
}

TEST(FrameRendererTest, ColumnEightyOneShowsInColumnEighty) {
  ScreenFrame before;
  ScreenFrame after = before;
  put(after, 2, 80, "x");
  after.cursor_row = 2;
  // Column 81 is where the cursor stands after a character in column 80; the terminal has no such
  // column, so 80 is sent.
  after.cursor_column = 81;
  EXPECT_EQ(render_frame(&before, after, {}), hide + at(2, 80) + "x" + at(2, 80) + show);

  // Column 80 and column 81 look alike: moving between them sends nothing.
  ScreenFrame at_80 = after;
  at_80.cursor_column = 80;
  EXPECT_EQ(render_frame(&after, at_80, {}), "");
}

TEST(FrameRendererTest, AScrollOfTheContentIsSentAsAScroll) {
  ScreenFrame before;
  for (int row = 1; row <= 24; ++row) put(before, row, 1, "line " + std::to_string(row));
  put(before, 25, 1, "status");
  before.cursor_row = 24;
  before.cursor_column = 8;

  // One line end on row 24: rows 1-24 move up, row 25 stays.
  ScreenFrame after;
  for (int row = 1; row <= 23; ++row) put(after, row, 1, "line " + std::to_string(row + 1));
  put(after, 24, 1, "line 25");
  put(after, 25, 1, "status");
  after.cursor_row = 24;
  after.cursor_column = 8;
  // A line feed on the last row of the region scrolls it, so only the new row 24 has to be drawn.
  EXPECT_EQ(render_frame(&before, after, {}),
            hide + at(24, 1) + "\n" + at(24, 1) + "line 25" + at(24, 8) + show);

  // Three lines at once, the last one blank.
  ScreenFrame three;
  for (int row = 1; row <= 21; ++row) put(three, row, 1, "line " + std::to_string(row + 3));
  put(three, 22, 1, "line 25");
  put(three, 23, 1, "line 26");
  put(three, 25, 1, "status");
  three.cursor_row = 24;
  three.cursor_column = 1;
  EXPECT_EQ(render_frame(&before, three, {}), hide + at(24, 1) + "\n\n\n" + at(22, 1) + "line 25" +
                                                  at(23, 1) + "line 26" + at(24, 1) + show);
}

TEST(FrameRendererTest, CharactersAreSentAsUtf8AndControlCodesAsPictures) {
  ScreenFrame before;
  ScreenFrame after;
  // Built from a list of characters because a plain literal would end at the zero byte, which is
  // expected to show as a space.
  const std::string codes = {'\xe9', '\xa0', '\xff', '\x01', '\x0d', '\x1f',
                             '\x7f', '\x85', '\x9f', '\0',   '~'};
  put(after, 1, 1, codes);
  EXPECT_EQ(render_frame(&before, after, {}), hide + at(1, 1) +
                                                  "\xc3\xa9"      // é
                                                  "\xc2\xa0"      // no-break space
                                                  "\xc3\xbf"      // ÿ
                                                  "\xe2\x98\xba"  // U+263A for 1
                                                  "\xe2\x99\xaa"  // U+266A for 13
                                                  "\xe2\x96\xbc"  // U+25BC for 31
                                                  "\xe2\x8c\x82"  // U+2302 for 127
                                                  "\xef\xbf\xbd"  // U+FFFD for 133
                                                  "\xef\xbf\xbd"  // and for 159
                                                  " ~" +
                                                  at(1, 1) + show);
}

TEST(FrameRendererTest, ALargerTerminalShowsTheScreenInItsTopLeftCorner) {
  ScreenFrame frame;
  put(frame, 25, 80, "Z");
  frame.cursor_row = 25;
  frame.cursor_column = 81;
  const std::string expected =
      hide + region + clear + at(25, 80) + "Z" + underline + at(25, 80) + show;
  EXPECT_EQ(render_frame(nullptr, frame, {}), expected);
  EXPECT_EQ(render_frame(nullptr, frame, {50, 132}), expected);
}

TEST(FrameRendererTest, ASmallerTerminalShowsRow25LastAndTheRowsAroundTheCursor) {
  ScreenFrame frame;
  put(frame, 1, 1, "A");
  put(frame, 1, 50, "W");
  put(frame, 20, 1, "C");
  put(frame, 20, 41, "D");
  put(frame, 25, 1, "Z");
  frame.cursor_row = 20;
  // Column 60 lies beyond the forty shown, so the cursor is expected at column 40; "W" and "D" are
  // cut off too.
  frame.cursor_column = 60;
  // Ten rows: rows 12 to 20 of the scrolling area above row 25; forty columns.
  EXPECT_EQ(
      render_frame(nullptr, frame, {10, 40}),
      hide + "\x1b[1;9r" + clear + at(9, 1) + "C" + at(10, 1) + "Z" + underline + at(9, 40) + show);

  // With the cursor near the top, the top rows are shown; on row 25 it is on the last row.
  ScreenFrame top = frame;
  // The window moves up from rows 12-20 to rows 1-9, so "A" appears and the "C" on terminal row 9
  // is overwritten with a space.
  top.cursor_row = 2;
  top.cursor_column = 1;
  EXPECT_EQ(render_frame(&frame, top, {10, 40}),
            hide + at(1, 1) + "A" + at(9, 1) + " " + at(2, 1) + show);
  ScreenFrame bottom = top;
  // No cells are expected: rows 1-9 stay in view while the cursor goes to the last terminal row.
  bottom.cursor_row = 25;
  EXPECT_EQ(render_frame(&top, bottom, {10, 40}), at(10, 1));
}

}  // namespace
}  // namespace lotwright::host
