// Console: the 25x80 text screen and the keyboard. It keeps the screen model (the truth),
// tells the terminal of every change, mirrors text to a redirected standard output, runs
// the line editor for answers, sounds tones and reads the clock. Whatever the program writes
// to a terminal goes through the model, so a redraw of the screen shows all of it. The host's
// types stay out of this header: the layers above name the host only through the console.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "support/channels/console_device.h"

namespace lotwright {
namespace host {
class Clock;
class Speaker;
class Terminal;
struct InputEvent;
struct ScreenFrame;
}  // namespace host

class Console : public ConsoleDevice {
 public:
  Console(host::Terminal& terminal, host::Clock& clock, host::Speaker& speaker);
  ~Console() override;
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Clears the model and the whole terminal, whatever else reached it.
  void clear_screen();
  // Fails with "Illegal function call" outside rows 1-25, columns 1-80.
  void move_cursor(int row, int column);
  void print_line(std::string_view text);
  // The whole-line answer: the prompt, the line editor, a line end; the text as typed.
  std::string ask_line(std::string_view prompt);
  // Frequency in Hz, duration in clock ticks (18.2 a second). Waits for a tone still
  // sounding; fails with "Illegal function call" on arguments out of range.
  void sound_tone(int frequency, float duration_ticks);
  float seconds_since_midnight();
  // Never waits: "" when no key is waiting, one character, or NUL and a scan code.
  std::string poll_key();
  // As poll_key, but waits up to `timeout` for a key before giving "" (no busy waiting).
  std::string poll_key_within(std::chrono::milliseconds timeout);

  // The line editor under every answer, then a line end. Ctrl-C or Ctrl-Break: "*Break*"
  // and the end of the program (ProgramEnd). A redirected input that ends: "Input past end
  // of file".
  std::string edit_answer_line();

  // Text at the cursor as printed text (prompts): no line end before or after.
  void write_text(std::string_view text);
  // A line end: next row, scrolling rows 1-24; mirrored as CR LF to a redirected output.
  void line_end();

  const host::ScreenFrame& screen() const;

  // ConsoleDevice
  void write_character(char c) override;
  void end_screen_line() override;
  void write_standard_output(std::string_view characters) override;
  int cursor_column() const override;
  std::optional<char> wait_character() override;
  [[noreturn]] void end_by_break() override;

 private:
  // A character or a line end on the screen, copied to a redirected standard output.
  void put_character(char c);
  void put_line_end();
  void put_text(std::string_view text);
  // "*Break*" at the cursor and the orderly end, the keys typed ahead dropped.
  [[noreturn]] void end_with_break_text();
  // Writes the pending copy out, then shows the screen.
  void refresh();
  // Tells the terminal of the screen, if there is one and it changed.
  void show_screen();
  // From a redirected standard input an LF is Enter, as a CR is, unless it comes directly
  // after a CR, with which it goes: false for such an LF, which is dropped. A terminal's
  // keys pass unchanged (there Ctrl-J is a key of its own).
  bool apply_line_feed_rule(host::InputEvent& event);
  void wait_for_tone();
  void ring_bell();

  // The screen model, what the terminal was last told to show and when the last tone stops.
  struct Screen;

  host::Terminal& terminal_;
  host::Clock& clock_;
  host::Speaker& speaker_;
  std::unique_ptr<Screen> screen_;
  // Set when standard output is not a terminal: text goes there too, line ends as CR LF.
  bool copy_to_output_;
  // Clear when both standard streams are redirected: there is no screen to type on or to
  // tell of changes, and so no redraw; the model is still kept for the cursor and screen().
  bool has_screen_;
  bool input_is_terminal_;
  // Whether the last character of a redirected input was a CR; it lasts from one read to
  // the next, since a CR ends an answer and its LF is read by the next one.
  bool after_carriage_return_ = false;
  std::string pending_output_;  // copy for standard output not yet written
};

}  // namespace lotwright
