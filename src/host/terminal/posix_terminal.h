// The real terminal on a POSIX host: the screen drawn with ECMA-48 sequences, keys read in
// raw mode and decoded, the terminal restored at every end (signals included). With a
// stream redirected it takes the role the console gives it: keys are the input's bytes,
// and without any terminal there is no visible screen.
#pragma once

#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/device_wait.h"
#include "host/terminal.h"
#include "host/terminal/frame_renderer.h"
#include "host/terminal/key_decoder.h"

namespace lotwright::host {

// One at a time per process: the signal handlers restore the terminal of the one alive.
// It is also the wait on a device that watches its keyboard.
class PosixTerminal : public Terminal, public DeviceWait {
 public:
  // The standard streams, or (for tests) any descriptors. None is closed.
  explicit PosixTerminal(int input_fd = 0, int output_fd = 1, int error_fd = 2);
  ~PosixTerminal() override;
  PosixTerminal(const PosixTerminal&) = delete;
  PosixTerminal& operator=(const PosixTerminal&) = delete;

  bool input_is_terminal() const override { return input_is_terminal_; }
  bool output_is_terminal() const override { return output_is_terminal_; }

  void show(const ScreenFrame& frame) override;
  void show_whole(const ScreenFrame& frame) override;
  void ring_bell() override;
  InputEvent read_key(std::optional<std::chrono::milliseconds> timeout) override;
  void discard_typeahead() override;
  void write_standard_output(std::string_view bytes) override;
  // While the terminal is the program's (its keyboard in raw mode, or a screen drawn on
  // it), the bytes wait until it is given back: a line written then would land amid the
  // screen, and in raw mode its line feed would not return the cursor to column 1.
  void write_standard_error(std::string_view bytes) override;

  // A terminal's keys are read and kept, a Ctrl-C among them ending the wait. A redirected
  // input ends the wait once every byte of it is taken: a pipe whose writers have gone and
  // that holds nothing (a pipe is never read for the wait, so that what the program never
  // asks for stays there for the next reader), a file read to its end, a device that gives
  // no more.
  DeviceWaitOutcome wait_for_device(int fd, short events,
                                    std::optional<std::chrono::milliseconds> timeout) override;

  // Leaves what the program has not taken for whoever reads a redirected input next: an
  // input file's offset goes back to the first byte not taken as a key (the keys read
  // ahead are dropped), and an LF directly after the last key taken, a CR, goes with it, so
  // that a CR LF line end is one Enter whichever program reads it. Done at destruction and
  // at exit().
  void give_back_unread_input() noexcept;
  // Writes what standard error was held back, once the terminal is restored. Done at
  // destruction and at exit().
  void write_held_standard_error() noexcept;

  // The descriptor the screen is drawn on: standard output when it is a terminal, else the
  // terminal of standard input; -1 when there is no visible screen.
  int screen_fd() const { return screen_fd_; }

  // How long the rest of an escape sequence may take before a lone Esc is the Esc key.
  static constexpr std::chrono::milliseconds sequence_wait{25};

 private:
  // The wake-up's news: the screen drawn again when a resize or a return from a stop asks
  // for it; true when a break came.
  bool take_wake_requests();
  // read_key from an input file, which never waits.
  InputEvent read_key_of_file();
  // The next key decoded, or the end of the input once every key is taken; none while the
  // input may still give keys.
  std::optional<InputEvent> take_key();
  // One wait for the input or a wake-up, until `deadline` (none: as long as it takes), or
  // while a sequence is arriving until the time for its rest is over; what came is read.
  // An event when the wait ends the read: a break, or the deadline passed.
  std::optional<InputEvent> wait_for_input(
      std::optional<std::chrono::steady_clock::time_point> deadline);
  // A wait that ended without input or wake-up: a sequence whose time is over is decided
  // as it stands; the timeout, when there is no sequence to wait for.
  std::optional<InputEvent> after_quiet_wait(
      std::optional<std::chrono::steady_clock::time_point> deadline);
  // The decoder's partial sequence taken as the keys it stands for.
  void decide_held_sequence();
  // The decoder's output moved to the keys waiting.
  void take_decoded_keys();
  // One read of the input, its bytes taken as keys; its end ends the input.
  void read_input();
  // Takes the next byte of a redirected input when it is an LF, looking without taking
  // otherwise; a pipe's byte only when it is there already.
  void take_line_feed() noexcept;
  void drain_wake_pipe();
  // Whether a Ctrl-C waits among the keys of the terminal.
  bool break_key_waiting() const;
  // Whether a redirected input has ended with every key taken, as far as can be told
  // without waiting.
  bool redirected_input_ended();
  void take_input(std::string_view bytes);
  // Draws `frame` over `previous` (none: the terminal cleared first) and records it shown.
  void draw(const ScreenFrame* previous, const ScreenFrame& frame);
  // A resize or a return from a stop: the size read again; true when the terminal is to
  // be drawn whole.
  bool take_signal_requests();

  int input_fd_;
  int output_fd_;
  // -1 when standard error was closed at the start: a file opened later may take its number.
  int error_fd_;
  bool input_is_regular_file_;  // never waited for, and read ahead: always ready
  bool input_is_pipe_;
  bool input_is_terminal_;
  bool output_is_terminal_;
  int screen_fd_ = -1;
  bool owns_screen_fd_ = false;
  // Whether there is a terminal to give back at the end: a keyboard in raw mode or a screen.
  bool holds_terminal_ = false;
  std::string held_standard_error_;
  // The self-pipe the signal handlers write to, which wakes every wait.
  int wake_read_fd_ = -1;
  int wake_write_fd_ = -1;

  KeyDecoder decoder_;
  std::deque<Key> keys_;       // decoded, not yet taken
  std::vector<Key> new_keys_;  // the decoder's output for one read
  std::chrono::steady_clock::time_point sequence_deadline_;
  bool input_ended_ = false;
  bool last_key_was_carriage_return_ = false;  // of the keys read_key gave

  TerminalSize size_;
  std::optional<ScreenFrame> shown_;  // what the terminal shows, once drawn
};

// Restores the terminal as the PosixTerminal alive found it: termios settings, the full
// scrolling region, the default cursor shape, the cursor visible. Safe more than once and
// from anywhere (async-signal-safe). The ends that skip the terminal's destruction restore
// it all the same: an exit through the handler the first terminal registers with atexit,
// a signal, memory run out or an exception nothing catches through the ending hook
// (host/process/ending_hook.h).
void restore_terminal() noexcept;

}  // namespace lotwright::host
