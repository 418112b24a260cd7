#include "host/terminal/frame_renderer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "host/terminal/terminal_sequences.h"

namespace lotwright::host {

namespace {

// The text screen's traditional pictures for the control codes 0 to 31 (0 is a blank).
constexpr std::array<char32_t, 32> control_pictures = {
    U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
};
constexpr char32_t delete_picture = U'\u2302';
constexpr char32_t replacement_character = U'\uFFFD';

void append_utf8(std::string& out, char32_t code_point) {
  if (code_point < 0x80) {
    out.push_back(static_cast<char>(code_point));
  } else if (code_point < 0x800) {
    out.push_back(static_cast<char>(0xc0 | (code_point >> 6)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3f)));
  } else {
    out.push_back(static_cast<char>(0xe0 | (code_point >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3f)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3f)));
  }
}

void append_cell(std::string& out, char cell) {
  const auto code = static_cast<std::uint8_t>(cell);
  if (code < 0x20) {
    append_utf8(out, control_pictures[code]);
  } else if (code < 0x7f) {
    out.push_back(cell);
  } else if (code == 0x7f) {
    append_utf8(out, delete_picture);
  } else if (code < 0xa0) {
    append_utf8(out, replacement_character);
  } else {
    append_utf8(out, code);
  }
}

using Row = std::array<char, screen_columns>;

Row blank_row() {
  Row row;
  row.fill(' ');
  return row;
}

// Where the screen lands on a terminal of a given size: `area_rows` rows of the scrolling
// area from model row `top` on terminal rows 1 onwards, then row 25 on terminal row
// `area_rows + 1`; `columns` columns from the first.
struct Layout {
  int area_rows = 24;
  int top = 1;
  int columns = screen_columns;
  int cursor_row = 1;  // on the terminal
  int cursor_column = 1;

  int shown_rows() const { return area_rows + 1; }
  int model_row(int terminal_row) const {
    return terminal_row <= area_rows ? top + terminal_row - 1 : screen_rows;
  }
};

Layout layout_of(const ScreenFrame& frame, TerminalSize size) {
  constexpr int area = screen_rows - 1;
  Layout layout;
  layout.area_rows = std::clamp(size.rows - 1, 0, area);
  layout.columns = std::clamp(size.columns, 1, screen_columns);
  const int row = std::clamp(frame.cursor_row, 1, screen_rows);
  if (row != screen_rows && row > layout.area_rows && layout.area_rows > 0) {
    layout.top = row - layout.area_rows + 1;  // keep the cursor's row in sight
  }
  if (row == screen_rows || layout.area_rows == 0) {
    layout.cursor_row = layout.area_rows + 1;
  } else {
    layout.cursor_row = row - layout.top + 1;
  }
  // Column 81 stands after the last column and is shown in column 80.
  layout.cursor_column = std::clamp(frame.cursor_column, 1, layout.columns);
  return layout;
}

// The rows the terminal shows, as cells, top to bottom.
std::vector<Row> shown_rows(const ScreenFrame& frame, const Layout& layout) {
  std::vector<Row> rows;
  rows.reserve(static_cast<std::size_t>(layout.shown_rows()));
  for (int r = 1; r <= layout.shown_rows(); ++r) {
    rows.push_back(frame.cells[static_cast<std::size_t>(layout.model_row(r) - 1)]);
  }
  return rows;
}

// The changed stretch of a row: columns first to last (from 0), or none.
struct Span {
  int first = -1;
  int last = -1;
  bool empty() const { return first < 0; }
};

Span changed_span(const Row& shown, const Row& wanted, int columns) {
  Span span;
  for (int c = 0; c < columns; ++c) {
    if (shown[static_cast<std::size_t>(c)] != wanted[static_cast<std::size_t>(c)]) {
      if (span.empty()) span.first = c;
      span.last = c;
    }
  }
  return span;
}

// Bytes of a cursor placement, about: what a rewritten row costs beyond its cells.
constexpr int placement_cost = 8;

// The terminal's rows after its scrolling area (rows 1 to area_rows) scrolled up by `lines`.
std::vector<Row> scrolled(const std::vector<Row>& rows, int area_rows, int lines) {
  std::vector<Row> result = rows;
  for (int r = 0; r < area_rows; ++r) {
    const int from = r + lines;
    result[static_cast<std::size_t>(r)] =
        from < area_rows ? rows[static_cast<std::size_t>(from)] : blank_row();
  }
  return result;
}

int rewrite_cost(const std::vector<Row>& shown, const std::vector<Row>& wanted, int columns) {
  int cost = 0;
  for (std::size_t r = 0; r < wanted.size(); ++r) {
    const Span span = changed_span(shown[r], wanted[r], columns);
    if (!span.empty()) cost += placement_cost + span.last - span.first + 1;
  }
  return cost;
}

// The scroll (0 for none) after which the fewest bytes redraw the rest; a scroll needs a
// scrolling region of two rows at least.
int best_scroll(const std::vector<Row>& shown, const std::vector<Row>& wanted, int area_rows,
                int columns) {
  int best_lines = 0;
  int best_cost = rewrite_cost(shown, wanted, columns);
  // A scroll of `lines` costs placement_cost + lines before any cell: past the best cost
  // so far no longer scroll can win.
  for (int lines = 1; lines < area_rows && placement_cost + lines < best_cost; ++lines) {
    const int cost =
        placement_cost + lines + rewrite_cost(scrolled(shown, area_rows, lines), wanted, columns);
    if (cost < best_cost) {
      best_cost = cost;
      best_lines = lines;
    }
  }
  return best_lines;
}

void append_rows(std::string& out, const std::vector<Row>& shown, const std::vector<Row>& wanted,
                 int columns) {
  for (std::size_t r = 0; r < wanted.size(); ++r) {
    const Span span = changed_span(shown[r], wanted[r], columns);
    if (span.empty()) continue;
    out += sequences::cursor_position(static_cast<int>(r) + 1, span.first + 1);
    for (int c = span.first; c <= span.last; ++c) {
      append_cell(out, wanted[r][static_cast<std::size_t>(c)]);
    }
  }
}

std::string_view shape_sequence(CursorShape shape) {
  return shape == CursorShape::block ? sequences::block_cursor : sequences::underline_cursor;
}

std::string render_whole(const ScreenFrame& next, TerminalSize size) {
  const Layout layout = layout_of(next, size);
  std::string out;
  out += sequences::hide_cursor;
  if (layout.area_rows >= 2) {
    out += sequences::scrolling_region(1, layout.area_rows);
  } else {
    out += sequences::full_scrolling_region;
  }
  out += sequences::clear_screen;
  const std::vector<Row> blank(static_cast<std::size_t>(layout.shown_rows()), blank_row());
  append_rows(out, blank, shown_rows(next, layout), layout.columns);
  out += shape_sequence(next.cursor_shape);
  out += sequences::cursor_position(layout.cursor_row, layout.cursor_column);
  out += sequences::show_cursor;
  return out;
}

}  // namespace

std::string render_frame(const ScreenFrame* previous, const ScreenFrame& next, TerminalSize size) {
  if (previous == nullptr) return render_whole(next, size);
  const Layout before = layout_of(*previous, size);
  const Layout after = layout_of(next, size);
  std::vector<Row> shown = shown_rows(*previous, before);
  const std::vector<Row> wanted = shown_rows(next, after);

  std::string cells;
  const int lines = best_scroll(shown, wanted, after.area_rows, after.columns);
  if (lines > 0) {
    // A line feed on the last row of the scrolling region scrolls the region up.
    cells += sequences::cursor_position(after.area_rows, 1);
    cells.append(static_cast<std::size_t>(lines), '\n');
    shown = scrolled(shown, after.area_rows, lines);
  }
  append_rows(cells, shown, wanted, after.columns);

  std::string out;
  if (!cells.empty()) {
    out += sequences::hide_cursor;
    out += cells;
  }
  if (next.cursor_shape != previous->cursor_shape) out += shape_sequence(next.cursor_shape);
  if (!cells.empty() || after.cursor_row != before.cursor_row ||
      after.cursor_column != before.cursor_column) {
    out += sequences::cursor_position(after.cursor_row, after.cursor_column);
  }
  if (!cells.empty()) out += sequences::show_cursor;
  return out;
}

}  // namespace lotwright::host
