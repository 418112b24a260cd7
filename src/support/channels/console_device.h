// What the text channels need of the console: the screen device writes through the
// console's own text output, the console device writes to standard output through it, and
// the keyboard device reads the console's keys.
#pragma once

#include <optional>
#include <string_view>

namespace lotwright {

class ConsoleDevice {
 public:
  virtual ~ConsoleDevice() = default;

  // One character at the cursor, with the console's wrapping at column 81.
  virtual void write_character(char c) = 0;
  // The screen device's line end (CR): the cursor moves to column 1 of the next row.
  virtual void end_screen_line() = 0;
  // The console device's characters, to standard output as they are. When standard output
  // is the terminal they land on the screen where the terminal would show them: at the
  // cursor, a CR back to column 1, an LF one row down (scrolling as a line end does), every
  // other code into its cell, wrapping after column 80; the cursor's column moves with them.
  virtual void write_standard_output(std::string_view characters) = 0;
  // The cursor's column, 1 to 81.
  virtual int cursor_column() const = 0;
  // The next key's character, waiting for it, without echo; nullopt when a redirected
  // standard input has ended. Keys without a character code give character 0.
  virtual std::optional<char> wait_character() = 0;
  // A break (Ctrl-C, Ctrl-Break) while a device was waited for ends the program as during
  // an answer: "*Break*" at the cursor, the keys typed ahead dropped, then the orderly end
  // (ProgramEnd).
  [[noreturn]] virtual void end_by_break() = 0;
};

}  // namespace lotwright
