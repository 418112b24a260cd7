// The console's screen as the program sees it: 25 rows of 80 cells and a cursor, with the
// writing rules of printed text. Rows 1-24 scroll; row 25 never does. This model is the
// truth that the terminal is told about.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/terminal.h"

namespace lotwright {

class ScreenModel {
 public:
  static constexpr int rows = host::screen_rows;         // 25
  static constexpr int columns = host::screen_columns;   // 80
  static constexpr int scrolling_rows = rows - 1;        // rows 1-24 scroll
  static constexpr int after_last_column = columns + 1;  // 81

  const host::ScreenFrame& frame() const { return frame_; }
  int cursor_row() const { return frame_.cursor_row; }
  int cursor_column() const { return frame_.cursor_column; }

  // All 25 rows blank, the cursor at row 1, column 1.
  void clear();
  // Row 1-25, column 1-81; the caller has checked the range.
  void place_cursor(int row, int column);
  void set_cursor_shape(host::CursorShape shape) { frame_.cursor_shape = shape; }

  // One character at the cursor, which then moves right. From column 81 a line end comes
  // first, so text wraps onto the next row.
  void write_character(char c);
  // Characters that all fit on the cursor's row (at most 81 - column of them, none after
  // column 81): the same cells and cursor as writing them one by one, in one copy.
  void write_within_row(std::string_view text);
  // Column 1 of the next row. On row 24 rows 1-24 scroll up and the cursor stays; on row 25
  // they scroll too, the cursor goes to row 24 and row 25 keeps its text.
  void line_end();
  // A line end in its two halves, as a terminal takes CR and LF: column 1 of the same row;
  // the next row with the column kept (81 too), scrolling as a line end does.
  void carriage_return();
  void line_feed();

  // How many times rows 1-24 have scrolled since the model was made: a view of text on the
  // screen compares readings to follow its rows.
  std::uint64_t scroll_count() const { return scroll_count_; }

  char cell(int row, int column) const { return frame_.cells[row - 1][column - 1]; }
  // The 80 cells of a row as text.
  std::string row_text(int row) const;

 private:
  void scroll_up();

  host::ScreenFrame frame_;
  std::uint64_t scroll_count_ = 0;
};

}  // namespace lotwright
