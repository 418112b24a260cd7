// The ECMA-48 control sequences the program sends to a terminal: every current terminal
// (and the Linux console) understands them, so no terminal library is needed. Rows and
// columns are counted from 1.
#pragma once

#include <string>
#include <string_view>

namespace lotwright::host::sequences {

// Cursor to the top-left corner, then the whole display erased.
inline constexpr std::string_view clear_screen = "\x1b[H\x1b[2J";
// DECTCEM: the cursor hidden while a frame is drawn, shown again after it.
inline constexpr std::string_view hide_cursor = "\x1b[?25l";
inline constexpr std::string_view show_cursor = "\x1b[?25h";
// DECSCUSR: a blinking underline (overwrite mode), a blinking block (insert mode), and the
// terminal's own default shape.
inline constexpr std::string_view underline_cursor = "\x1b[3 q";
inline constexpr std::string_view block_cursor = "\x1b[1 q";
inline constexpr std::string_view default_cursor = "\x1b[0 q";
inline constexpr std::string_view bell = "\x07";

// CUP: the cursor to a row and a column.
std::string cursor_position(int row, int column);
// DECSTBM: only rows top to bottom scroll (a line feed on `bottom` scrolls them). The
// terminal moves its cursor to the top-left corner.
std::string scrolling_region(int top, int bottom);
// DECSTBM with no rows: the whole display scrolls again (the cursor goes to the top-left).
inline constexpr std::string_view full_scrolling_region = "\x1b[r";

// Everything a run may have changed, set back: the full scrolling region, the default
// cursor shape, the cursor visible. The cursor is saved around the DECSTBM (DECSC "\0337",
// DECRC "\0338") so that it stays after the last text the program printed.
inline constexpr std::string_view restore_terminal = "\0337\033[r\0338\033[0 q\033[?25h";

}  // namespace lotwright::host::sequences
