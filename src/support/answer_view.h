// Where an answer being typed stands on the screen. The answer is written like printed
// text from the cursor where it starts, so it wraps and may scroll; the view remembers the
// cell of every shown character and follows the rows when the screen scrolls.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "support/screen_model.h"

namespace lotwright {

class AnswerView {
 public:
  // The answer starts at the screen's cursor (column 81 included) and is empty.
  explicit AnswerView(ScreenModel& screen);

  // Shows `text` from position `from` to its end and blanks the cells of characters beyond
  // it that are no longer there. Cells already laid out are reused, so rewriting never
  // scrolls twice; only characters past the old end wrap and scroll like printed text.
  void redraw(std::string_view text, std::size_t from);
  // The cursor on the character at `position`, or just after the last one (which may be
  // column 81) at the end of the answer.
  void place_cursor(std::size_t position);

 private:
  struct Cell {
    int row;
    int column;
  };

  void follow_scroll();

  ScreenModel& screen_;
  Cell origin_;
  std::vector<Cell> cells_;  // cells_[i] holds character i; one per shown character
  std::uint64_t scrolls_seen_;
};

}  // namespace lotwright
