// The signals of the terminal in use, and the restoring of it that they share with every
// other end. A break (SIGINT) becomes a request for the reader of keys; the signals that end
// the program, crashes among them, restore the terminal and then end it by their default
// action; a stop from outside restores the terminal before it stops, and the program taken
// back into the foreground puts raw mode back and asks for a redraw, as a resize does. The
// handlers wake the reader through a self-pipe. One terminal at a time per process.
#pragma once

#include <termios.h>

namespace lotwright::host {

// What the handlers act on, fixed while they are installed.
struct SignalTargets {
  int keyboard_fd = -1;  // the terminal whose termios settings were changed, or -1
  termios saved{};       // its settings before, which every end restores
  termios raw{};         // its raw mode, set again after a stop
  int screen_fd = -1;    // where the screen is drawn, or -1
  int wake_fd = -1;      // the write end of the reader's self-pipe, or -1
};

namespace terminal_signals {

// Whether a terminal's handlers are installed.
bool in_use();
// Installs the handlers for these targets, and restore() as the ending hook
// (host/process/ending_hook.h) that every end of the program runs; the terminal counts as
// one to restore when it has a keyboard in raw mode or a screen. A signal ignored when the
// program started stays ignored.
void start(const SignalTargets& targets);
// Puts back the handlers that were there before start, and takes the ending hook back.
void stop();

// The requests the handlers have left, each taken once.
bool take_interrupt();
bool take_redraw();
bool take_resize();

// Whether the cursor the terminal shows stands past column 1, so that a restore ends its
// line and the next program's output starts on a line of its own.
void set_cursor_mid_line(bool mid_line);

// Restores the terminal of start's targets, once: its termios settings, the full scrolling
// region, the default cursor shape, the cursor visible. Async-signal-safe.
void restore() noexcept;

}  // namespace terminal_signals
}  // namespace lotwright::host
