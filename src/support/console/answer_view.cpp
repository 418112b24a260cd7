#include "support/console/answer_view.h"

namespace lotwright {

AnswerView::AnswerView(ScreenModel& screen)
    : screen_(screen),
      origin_{screen.cursor_row(), screen.cursor_column()},
      scrolls_seen_(screen.scroll_count()) {}

void AnswerView::redraw(std::string_view text, std::size_t from) {
  for (std::size_t i = from; i < text.size(); ++i) {
    if (i < cells_.size()) {
      screen_.place_cursor(cells_[i].row, cells_[i].column);
      screen_.write_character(text[i]);
      continue;
    }
    place_after(i);
    screen_.write_character(text[i]);
    follow_scroll();
    cells_.push_back({screen_.cursor_row(), screen_.cursor_column() - 1});
  }
  for (std::size_t i = text.size(); i < shown_; ++i) {
    screen_.place_cursor(cells_[i].row, cells_[i].column);
    screen_.write_character(' ');
  }
  shown_ = text.size();
}

void AnswerView::place_cursor(std::size_t position) {
  if (position < shown_) {
    screen_.place_cursor(cells_[position].row, cells_[position].column);
  } else {
    place_after(position);
  }
}

void AnswerView::place_after(std::size_t count) {
  if (count == 0) {
    screen_.place_cursor(origin_.row, origin_.column);
  } else {
    const Cell last = cells_[count - 1];
    screen_.place_cursor(last.row, last.column + 1);
  }
}

// A scroll moves the cells of rows 1-24 up by one; row 25 stays. An answer is at most 255
// characters, five rows, so none of its cells can leave the top of the screen.
void AnswerView::follow_scroll() {
  const std::uint64_t scrolls = screen_.scroll_count();
  for (; scrolls_seen_ < scrolls; ++scrolls_seen_) {
    if (origin_.row <= ScreenModel::scrolling_rows) --origin_.row;
    for (Cell& cell : cells_) {
      if (cell.row <= ScreenModel::scrolling_rows) --cell.row;
    }
  }
}

}  // namespace lotwright
