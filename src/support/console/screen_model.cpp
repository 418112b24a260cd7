/*
 * Keeps a grid of cells and a cursor counted from 1, while the array indexes start at 0. A write
 * may leave the cursor in column 81; the next write_character then wraps first through line_end,
 * whose line_feed steps down or scrolls.
 */
#include "support/console/screen_model.h"

#include <algorithm>

namespace lotwright {

// The cursor shape and the scroll count stay as they were.
void ScreenModel::clear() {
  for (auto& row : frame_.cells) row.fill(' ');
  frame_.cursor_row = 1;
  frame_.cursor_column = 1;
}

void ScreenModel::place_cursor(int row, int column) {
  frame_.cursor_row = row;
  frame_.cursor_column = column;
}

void ScreenModel::write_character(char c) {
  if (frame_.cursor_column == after_last_column) line_end();
  frame_.cells[frame_.cursor_row - 1][frame_.cursor_column - 1] = c;
  ++frame_.cursor_column;
}

void ScreenModel::write_within_row(std::string_view text) {
  std::copy(text.begin(), text.end(),
            frame_.cells[frame_.cursor_row - 1].begin() + (frame_.cursor_column - 1));
  frame_.cursor_column += static_cast<int>(text.size());
}

void ScreenModel::line_end() {
  carriage_return();
  line_feed();
}

void ScreenModel::carriage_return() {
  frame_.cursor_column = 1;
}

void ScreenModel::line_feed() {
  if (frame_.cursor_row < scrolling_rows) {
    ++frame_.cursor_row;
    return;
  }
  scroll_up();
  frame_.cursor_row = scrolling_rows;
}

std::string ScreenModel::row_text(int row) const {
  const auto& cells = frame_.cells[row - 1];
  return std::string(cells.begin(), cells.end());
}

void ScreenModel::scroll_up() {
  auto& cells = frame_.cells;
  // Moving upwards in ascending order reads each row before it is overwritten; row 24 then needs
  // blanking.
  std::move(cells.begin() + 1, cells.begin() + scrolling_rows, cells.begin());
  cells[scrolling_rows - 1].fill(' ');
  ++scroll_count_;
}

}  // namespace lotwright
