/*
 * Formats row and column numbers in decimal into control sequences, returned as strings and not
 * sent.
 */
#include "host/terminal/terminal_sequences.h"

namespace lotwright::host::sequences {

std::string cursor_position(int row, int column) {
  return "\x1b[" + std::to_string(row) + ';' + std::to_string(column) + 'H';
}

std::string scrolling_region(int top, int bottom) {
  // Top 2 and bottom 24 give ESC [2;24r.
  return "\x1b[" + std::to_string(top) + ';' + std::to_string(bottom) + 'r';
}

}  // namespace lotwright::host::sequences
