// What the text channels need of the console: the screen device writes through the
// console's own text output, and the keyboard device reads the console's keys.
#pragma once

#include <optional>

namespace lotwright {

class ConsoleDevice {
 public:
  virtual ~ConsoleDevice() = default;

  // One character at the cursor, with the console's wrapping at column 81.
  virtual void write_character(char c) = 0;
  // The screen device's line end (CR): the cursor moves to column 1 of the next row.
  virtual void end_screen_line() = 0;
  // The cursor's column, 1 to 81.
  virtual int cursor_column() const = 0;
  // The next key's character, waiting for it, without echo; nullopt when a redirected
  // standard input has ended. Keys without a character code give character 0.
  virtual std::optional<char> wait_character() = 0;
};

}  // namespace lotwright
