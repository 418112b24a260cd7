// Where an answer being typed stands on the screen. The answer is written like printed
// text from the cursor where it starts, so it wraps and may scroll; the view remembers the
// cell of every shown character and follows the rows when the screen scrolls.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "support/console/screen_model.h"

namespace lotwright {

class AnswerView {
 public:
  // The answer starts at the screen's cursor (column 81 included) and is empty.
  explicit AnswerView(ScreenModel& screen);

  // Shows `text` from position `from` to its end and blanks the cells of characters beyond
  // it that are no longer there. Cells once laid out stay the answer's, even while it is
  // shorter, so rewriting never scrolls twice; only characters past every earlier end wrap
  // and scroll like printed text.
  void redraw(std::string_view text, std::size_t from);
  // The cursor on the character at `position`, or just after the last one (which may be
  // column 81) at the end of the answer.
  void place_cursor(std::size_t position);

 private:
  struct Cell {
    int row;
    int column;
  };

  // The cursor just after the first `count` cells (at the origin for none).
  void place_after(std::size_t count);
  void follow_scroll();

  ScreenModel& screen_;
  Cell origin_;
  // cells_[i] is where character i goes: one per character the answer has ever had, so
  // shown_ <= cells_.size().
  std::vector<Cell> cells_;
  std::size_t shown_ = 0;  // the characters on the screen now
  std::uint64_t scrolls_seen_;
};

}  // namespace lotwright
