#include "host/posix_terminal.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

#include "host/held_write_signals.h"
#include "host/own_descriptors.h"
#include "host/terminal_sequences.h"

namespace lotwright::host {

namespace {

// What the signal handlers need, set before they are installed and left alone while they
// may run: a handler reads only these fields and calls only async-signal-safe functions.
struct SignalState {
  int keyboard_fd = -1;  // the terminal whose termios settings were changed, or -1
  termios saved{};
  termios raw{};
  int screen_fd = -1;  // where the screen is drawn, or -1
  int wake_fd = -1;    // write end of the self-pipe

  std::atomic<bool> active{false};           // a terminal is to be restored
  std::atomic<bool> cursor_mid_line{false};  // the shown cursor is not in column 1
  std::atomic<bool> interrupt_pending{false};
  std::atomic<bool> redraw_pending{false};
  std::atomic<bool> resize_pending{false};

  struct Installed {
    int signal = 0;
    struct sigaction previous {};
  };
  std::array<Installed, 20> installed{};
  std::size_t installed_count = 0;
};

SignalState state;

static_assert(std::atomic<bool>::is_always_lock_free, "flags are set from signal handlers");

// Signals that end the program: the terminal is restored, then the signal is raised again
// with its default action.
constexpr std::array<int, 7> ending_signals = {SIGTERM, SIGHUP,  SIGQUIT, SIGPIPE,
                                               SIGALRM, SIGUSR1, SIGUSR2};
// The same for the signals of a crash or a limit reached (a fault of the program, abort,
// the CPU-time limit); their handler runs on a stack of its own, so that even a stack
// overflow restores the terminal.
constexpr std::array<int, 7> crash_signals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL,
                                              SIGABRT, SIGSYS, SIGXCPU};
static_assert(1 + ending_signals.size() + crash_signals.size() + 3 <=
                  std::tuple_size_v<decltype(SignalState::installed)>,
              "room for SIGINT, the ending and crash signals, SIGTSTP, SIGCONT and SIGWINCH");

// The stack the crash signals' handler runs on, when the program has none set already.
constexpr std::size_t crash_stack_size = 64 * 1024;
alignas(16) char crash_stack[crash_stack_size];

void write_all_async(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
}

void write_restore_bytes() {
  if (state.screen_fd < 0) return;
  write_all_async(state.screen_fd, sequences::restore_terminal.data(),
                  sequences::restore_terminal.size());
  // The next program's output (the shell's prompt) begins on a line of its own.
  if (state.cursor_mid_line.load()) write_all_async(state.screen_fd, "\r\n", 2);
}

void restore_termios() {
  if (state.keyboard_fd >= 0) ::tcsetattr(state.keyboard_fd, TCSANOW, &state.saved);
}

void wake() {
  if (state.wake_fd >= 0) {
    [[maybe_unused]] const ssize_t ignored = ::write(state.wake_fd, "!", 1);
  }
}

void set_default_action(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal, &action, nullptr);
}

void on_interrupt(int) {
  const int saved_errno = errno;
  state.interrupt_pending.store(true);
  wake();
  errno = saved_errno;
}

void on_ending_signal(int signal) {
  if (state.active.exchange(false)) {
    write_restore_bytes();
    restore_termios();
  }
  set_default_action(signal);
  // Blocked while this handler runs: delivered, with the default action, when it returns.
  ::raise(signal);
}

// The program runs again after a stop, or after a stop that never came: raw mode back and
// the screen redrawn, unless it runs in the background (the shell's bg), where the
// terminal is not ours until the program is brought to the foreground, which continues it
// again.
void take_terminal_back() {
  const int fd = state.keyboard_fd >= 0 ? state.keyboard_fd : state.screen_fd;
  const pid_t foreground = fd >= 0 ? ::tcgetpgrp(fd) : -1;
  const bool in_background = foreground != -1 && foreground != ::getpgrp();
  if (state.active.load() && !in_background) {
    if (state.keyboard_fd >= 0) ::tcsetattr(state.keyboard_fd, TCSANOW, &state.raw);
    state.redraw_pending.store(true);
    wake();
  }
}

void on_stop(int) {
  const int saved_errno = errno;
  if (state.active.load()) {
    write_restore_bytes();
    restore_termios();
  }
  set_default_action(SIGTSTP);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  // Stops here until continued. In a process group without a parent in its session (a
  // program started by tmux, sh -c, script or ssh -t) the system discards the stop and
  // no SIGCONT ever comes; either way the program runs on from here.
  ::raise(SIGTSTP);
  take_terminal_back();
  // Ready for the next stop.
  struct sigaction action {};
  action.sa_handler = on_stop;
  sigfillset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGTSTP, &action, nullptr);
  errno = saved_errno;
}

// Continued after a stop by SIGSTOP, which no handler sees, as after one of ours (whose
// handler has taken the terminal back already by the time this one runs).
void on_continue(int) {
  const int saved_errno = errno;
  take_terminal_back();
  errno = saved_errno;
}

void on_resize(int) {
  const int saved_errno = errno;
  state.resize_pending.store(true);
  wake();
  errno = saved_errno;
}

void install(int signal, void (*handler)(int), int flags = 0) {
  struct sigaction previous {};
  if (::sigaction(signal, nullptr, &previous) != 0) return;
  // A signal ignored when the program started (nohup, a background job) stays ignored.
  if (previous.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = handler;
  sigfillset(&action.sa_mask);  // no handler interrupts another
  action.sa_flags = SA_RESTART | flags;
  // Recorded before the handler goes in, so that no handler ever sees a partial record.
  SignalState::Installed& slot = state.installed[state.installed_count];
  slot.signal = signal;
  slot.previous = previous;
  ++state.installed_count;
  ::sigaction(signal, &action, nullptr);
}

void uninstall_all() {
  while (state.installed_count > 0) {
    const SignalState::Installed& slot = state.installed[state.installed_count - 1];
    ::sigaction(slot.signal, &slot.previous, nullptr);
    --state.installed_count;
  }
}

// Gives the crash signals' handler a stack of its own, unless one is set already (a
// sanitizer's, for one).
void set_crash_stack() {
  stack_t current{};
  if (::sigaltstack(nullptr, &current) != 0 || (current.ss_flags & SS_DISABLE) == 0) return;
  stack_t own{};
  own.ss_sp = crash_stack;
  own.ss_size = crash_stack_size;
  ::sigaltstack(&own, nullptr);
}

termios raw_mode(termios settings) {
  // Every key arrives as its bytes: no line editing or echo, no signals from Ctrl-C,
  // Ctrl-Z or Ctrl-\, no flow control on Ctrl-S and Ctrl-Q, no Ctrl-V or Ctrl-O handling,
  // no CR/LF translation either way, all eight bits.
  settings.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                             ICRNL | IXON | IXOFF | IXANY | INPCK);
  settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  settings.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  settings.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  settings.c_cflag |= CS8;
  settings.c_cc[VMIN] = 1;
  settings.c_cc[VTIME] = 0;
  return settings;
}

// The descriptor to draw on when standard output is not a terminal but standard input is.
int open_screen_of_input(int input_fd, bool& owned) {
  owned = false;
  const int flags = ::fcntl(input_fd, F_GETFL);
  if (flags >= 0 && (flags & O_ACCMODE) != O_RDONLY) return input_fd;
  char name[PATH_MAX];
  if (::ttyname_r(input_fd, name, sizeof name) == 0) {
    const int fd = ::open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
      owned = true;
      return fd;
    }
  }
  const int fd = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd >= 0) owned = true;
  return fd;
}

TerminalSize size_of(int fd) {
  winsize size{};
  if (::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    return {size.ws_row, size.ws_col};
  }
  return {};
}

// Writes everything, through interruptions, short writes and a descriptor left
// non-blocking by someone else; gives up only on a real error (a terminal hung up).
void write_all(int fd, std::string_view bytes) {
  const char* data = bytes.data();
  std::size_t size = bytes.size();
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        pollfd ready{fd, POLLOUT, 0};
        ::poll(&ready, 1, -1);
        continue;
      }
      return;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
}

// Milliseconds from now to `when`, rounded up so that a wait never ends early.
int wait_ms(std::chrono::steady_clock::time_point when, std::chrono::steady_clock::time_point now) {
  if (when <= now) return 0;
  const auto remaining = std::chrono::ceil<std::chrono::milliseconds>(when - now).count();
  return remaining > INT_MAX ? INT_MAX : static_cast<int>(remaining);
}

void restore_at_exit() {
  restore_terminal();
}

}  // namespace

PosixTerminal::PosixTerminal(int input_fd, int output_fd, int error_fd)
    : input_fd_(input_fd),
      output_fd_(output_fd),
      error_fd_(::fcntl(error_fd, F_GETFD) == -1 ? -1 : error_fd),
      input_is_terminal_(::isatty(input_fd) == 1),
      output_is_terminal_(::isatty(output_fd) == 1) {
  if (state.wake_fd >= 0) throw std::logic_error("a terminal is already in use");

  if (output_is_terminal_) {
    screen_fd_ = output_fd_;
  } else if (input_is_terminal_) {
    screen_fd_ = open_screen_of_input(input_fd_, owns_screen_fd_);
  }
  if (screen_fd_ >= 0) size_ = size_of(screen_fd_);

  int wake[2];
  if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
    const int error = errno;
    if (owns_screen_fd_) ::close(screen_fd_);
    throw std::system_error(error, std::generic_category(), "self-pipe");
  }
  wake_read_fd_ = wake[0];
  wake_write_fd_ = wake[1];
  hold_own_descriptor(wake_read_fd_);
  hold_own_descriptor(wake_write_fd_);

  // The keyboard goes into raw mode only when it is read; a terminal that only shows the
  // screen keeps its settings, so Ctrl-C there still sends the break signal.
  state.keyboard_fd = -1;
  if (input_is_terminal_ && ::tcgetattr(input_fd_, &state.saved) == 0) {
    state.raw = raw_mode(state.saved);
    if (::tcsetattr(input_fd_, TCSANOW, &state.raw) == 0) state.keyboard_fd = input_fd_;
  }
  state.screen_fd = screen_fd_;
  state.wake_fd = wake_write_fd_;
  state.cursor_mid_line.store(false);
  state.interrupt_pending.store(false);
  state.redraw_pending.store(false);
  state.resize_pending.store(false);
  const bool something_to_restore = state.keyboard_fd >= 0 || screen_fd_ >= 0;
  state.active.store(something_to_restore);

  // Once per process: an exit that skips this object's destruction restores all the same.
  static const bool restores_at_exit = std::atexit(restore_at_exit) == 0;
  (void)restores_at_exit;

  install(SIGINT, on_interrupt);
  if (something_to_restore) {
    for (const int signal : ending_signals) install(signal, on_ending_signal);
    set_crash_stack();
    for (const int signal : crash_signals) install(signal, on_ending_signal, SA_ONSTACK);
    install(SIGTSTP, on_stop);
    install(SIGCONT, on_continue);
  }
  if (screen_fd_ >= 0) install(SIGWINCH, on_resize);
}

PosixTerminal::~PosixTerminal() {
  restore_terminal();
  uninstall_all();
  state.keyboard_fd = -1;
  state.screen_fd = -1;
  state.wake_fd = -1;
  release_own_descriptor(wake_read_fd_);
  release_own_descriptor(wake_write_fd_);
  ::close(wake_read_fd_);
  ::close(wake_write_fd_);
  if (owns_screen_fd_) ::close(screen_fd_);
}

void PosixTerminal::show(const ScreenFrame& frame) {
  if (screen_fd_ < 0) return;
  const bool whole = take_signal_requests() || !shown_;
  draw(whole ? nullptr : &*shown_, frame);
}

void PosixTerminal::show_whole(const ScreenFrame& frame) {
  if (screen_fd_ < 0) return;
  take_signal_requests();
  draw(nullptr, frame);
}

void PosixTerminal::draw(const ScreenFrame* previous, const ScreenFrame& frame) {
  write_all(screen_fd_, render_frame(previous, frame, size_));
  shown_ = frame;
  state.cursor_mid_line.store(frame.cursor_column != 1);
}

void PosixTerminal::ring_bell() {
  if (screen_fd_ >= 0) write_all(screen_fd_, sequences::bell);
}

bool PosixTerminal::take_signal_requests() {
  const bool resized = state.resize_pending.exchange(false);
  if (resized) size_ = size_of(screen_fd_);
  return state.redraw_pending.exchange(false) || resized;
}

InputEvent PosixTerminal::read_key(std::optional<std::chrono::milliseconds> timeout) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = timeout ? Clock::now() + *timeout : Clock::time_point::max();
  while (true) {
    if (!keys_.empty()) {
      const Key key = keys_.front();
      keys_.pop_front();
      return {InputStatus::key, key};
    }
    if (input_ended_) return {InputStatus::end_of_input, {}};

    const Clock::time_point now = Clock::now();
    int wait = -1;
    if (decoder_.holds_partial_sequence()) {
      // The rest of a sequence is waited for even past the caller's timeout: a key is
      // arriving. Once the wait is over, bytes that came while the caller was busy with
      // earlier keys are still looked at (a wait of 0) before the held ones are decided.
      wait = wait_ms(sequence_deadline_, now);
    } else if (timeout) {
      wait = wait_ms(deadline, now);
    }

    pollfd fds[2] = {{input_fd_, POLLIN, 0}, {wake_read_fd_, POLLIN, 0}};
    const int ready = ::poll(fds, 2, wait);
    if (ready < 0) {
      if (errno == EINTR) continue;
      input_ended_ = true;  // the input cannot be waited on: nothing will ever come
      continue;
    }
    if (ready == 0) {
      if (decoder_.holds_partial_sequence()) {
        if (Clock::now() >= sequence_deadline_) {
          decoder_.finish_sequence(new_keys_);
          keys_.insert(keys_.end(), new_keys_.begin(), new_keys_.end());
          new_keys_.clear();
        }
      } else if (timeout && Clock::now() >= deadline) {
        return {InputStatus::timed_out, {}};
      }
      continue;
    }
    if ((fds[1].revents & POLLIN) != 0) {
      char drained[64];
      while (::read(wake_read_fd_, drained, sizeof drained) > 0) {
      }
      if (screen_fd_ >= 0 && take_signal_requests() && shown_) draw(nullptr, *shown_);
      if (state.interrupt_pending.exchange(false)) return {InputStatus::interrupted, {}};
    }
    if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0) {
      // A redirected input is read one byte at a time, so that what the program never asks
      // for stays in the stream for whoever reads it next.
      char bytes[256];
      const ssize_t count = ::read(input_fd_, bytes, input_is_terminal_ ? sizeof bytes : 1);
      if (count < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
      if (count <= 0) {
        // The end of a redirected input, or a terminal that hung up: whatever was held is
        // decided now, and every later read ends at once.
        decoder_.finish_sequence(new_keys_);
        keys_.insert(keys_.end(), new_keys_.begin(), new_keys_.end());
        new_keys_.clear();
        input_ended_ = true;
        continue;
      }
      take_input(std::string_view(bytes, static_cast<std::size_t>(count)));
    }
  }
}

void PosixTerminal::take_input(std::string_view bytes) {
  if (!input_is_terminal_) {
    // A redirected input is characters, one a byte, exactly as they stand.
    for (const char c : bytes) keys_.push_back(Key::of_character(static_cast<std::uint8_t>(c)));
    return;
  }
  decoder_.feed(bytes, new_keys_);
  keys_.insert(keys_.end(), new_keys_.begin(), new_keys_.end());
  new_keys_.clear();
  if (decoder_.holds_partial_sequence()) {
    sequence_deadline_ = std::chrono::steady_clock::now() + sequence_wait;
  }
}

void PosixTerminal::discard_typeahead() {
  if (!input_is_terminal_) return;
  ::tcflush(input_fd_, TCIFLUSH);
  keys_.clear();
  decoder_.reset();
}

void PosixTerminal::write_standard_output(std::string_view bytes) {
  write_all(output_fd_, bytes);
}

void PosixTerminal::write_standard_error(std::string_view bytes) {
  if (error_fd_ < 0) return;
  // A closed pipe on standard error must not end the run before its orderly end.
  const HeldWriteSignals held;
  write_all(error_fd_, bytes);
}

void restore_terminal() noexcept {
  if (state.active.exchange(false)) {
    write_restore_bytes();
    restore_termios();
  }
}

}  // namespace lotwright::host
