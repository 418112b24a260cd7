// The frame renderer: a pure function from the frame a terminal shows (or none) and the
// frame it should show to the bytes that make it so. Only changed cells are written, and a
// scroll of rows 1 to 24 is sent as a scroll, so that a frame is one small write.
#pragma once

#include <string>

#include "host/terminal.h"

namespace lotwright::host {

// The terminal's size in character cells.
struct TerminalSize {
  int rows = screen_rows;
  int columns = screen_columns;

  bool operator==(const TerminalSize&) const = default;
};

// The bytes that turn a terminal of `size` showing `previous` (drawn by this function for
// the same size) into one showing `next`; with no previous frame the terminal is cleared
// and drawn whole. Nothing changed gives no bytes.
//
// The screen stands in the terminal's top-left corner. A terminal with fewer than 25 rows
// shows row 25 on its last row and, above it, as many rows of the scrolling area as fit,
// the row of the cursor among them; one with fewer than 80 columns shows the first ones.
// Characters 32 to 126 and 160 to 255 are shown as themselves (Latin-1, sent as UTF-8);
// the control codes 1 to 31 and 127 as the text screen's traditional pictures (U+263A for
// 1 ... U+2302 for 127), 0 as a blank, and 128 to 159, which Latin-1 leaves without a
// picture, as U+FFFD.
std::string render_frame(const ScreenFrame* previous, const ScreenFrame& next, TerminalSize size);

}  // namespace lotwright::host
