#include "host/terminal/posix_terminal.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <system_error>

#include "host/process/own_descriptors.h"
#include "host/process/write_signals.h"
#include "host/terminal/terminal_sequences.h"
#include "host/terminal/terminal_signals.h"

namespace lotwright::host {

namespace {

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

bool is_regular_file(int fd) {
  struct stat status {};
  return ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

bool is_pipe(int fd) {
  struct stat status {};
  return ::fstat(fd, &status) == 0 && S_ISFIFO(status.st_mode);
}

// What a refused write does: end the program by the write's signal, as a write whose
// failure nobody reports does, or stop quietly, as a line for standard error must (a
// closed pipe there must not end the run before its orderly end).
enum class Refusal { ends_the_program, stops_the_write };

// Writes everything, through interruptions, short writes and a descriptor left
// non-blocking by someone else; gives up only on a real error (a terminal hung up).
void write_all(int fd, std::string_view bytes, Refusal refusal = Refusal::ends_the_program) {
  const char* data = bytes.data();
  std::size_t size = bytes.size();
  while (size > 0) {
    const ssize_t written = refusal == Refusal::stops_the_write
                                ? write_signals::reported_write(fd, data, size)
                                : ::write(fd, data, size);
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

// The terminal alive, whose input read ahead is given back at an exit that skips its
// destruction.
PosixTerminal* live_terminal = nullptr;

void restore_at_exit() {
  restore_terminal();
  if (live_terminal != nullptr) {
    live_terminal->give_back_unread_input();
    live_terminal->write_held_standard_error();
  }
}

}  // namespace

PosixTerminal::PosixTerminal(int input_fd, int output_fd, int error_fd)
    : input_fd_(input_fd),
      output_fd_(output_fd),
      error_fd_(::fcntl(error_fd, F_GETFD) == -1 ? -1 : error_fd),
      input_is_regular_file_(is_regular_file(input_fd)),
      input_is_pipe_(is_pipe(input_fd)),
      input_is_terminal_(!input_is_regular_file_ && ::isatty(input_fd) == 1),
      output_is_terminal_(::isatty(output_fd) == 1) {
  if (terminal_signals::in_use()) throw std::logic_error("a terminal is already in use");

  if (output_is_terminal_) {
    screen_fd_ = output_fd_;
  } else if (input_is_terminal_) {
    screen_fd_ = open_screen_of_input(input_fd_, owns_screen_fd_);
  }
  if (screen_fd_ >= 0) size_ = size_of(screen_fd_);

  // Keys from a file are read without a wait, but a device may still be waited for.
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
  if (input_is_terminal_) hold_keyboard_terminal(input_fd_);

  // The keyboard goes into raw mode only when it is read; a terminal that only shows the
  // screen keeps its settings, so Ctrl-C there still sends the break signal.
  SignalTargets targets;
  if (input_is_terminal_ && ::tcgetattr(input_fd_, &targets.saved) == 0) {
    targets.raw = raw_mode(targets.saved);
    if (::tcsetattr(input_fd_, TCSANOW, &targets.raw) == 0) targets.keyboard_fd = input_fd_;
  }
  targets.screen_fd = screen_fd_;
  targets.wake_fd = wake_write_fd_;
  holds_terminal_ = targets.keyboard_fd >= 0 || targets.screen_fd >= 0;

  // Once per process: an exit that skips this object's destruction restores all the same.
  static const bool restores_at_exit = std::atexit(restore_at_exit) == 0;
  (void)restores_at_exit;

  terminal_signals::start(targets);
  live_terminal = this;
}

PosixTerminal::~PosixTerminal() {
  live_terminal = nullptr;
  give_back_unread_input();
  restore_terminal();
  write_held_standard_error();
  terminal_signals::stop();
  if (input_is_terminal_) release_keyboard_terminal();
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
  terminal_signals::set_cursor_mid_line(frame.cursor_column != 1);
}

void PosixTerminal::ring_bell() {
  if (screen_fd_ >= 0) write_all(screen_fd_, sequences::bell);
}

bool PosixTerminal::take_signal_requests() {
  const bool resized = terminal_signals::take_resize();
  if (resized) size_ = size_of(screen_fd_);
  return terminal_signals::take_redraw() || resized;
}

InputEvent PosixTerminal::read_key(std::optional<std::chrono::milliseconds> timeout) {
  if (input_is_regular_file_) return read_key_of_file();
  std::optional<std::chrono::steady_clock::time_point> deadline;
  if (timeout) deadline = std::chrono::steady_clock::now() + *timeout;
  for (;;) {
    if (const auto taken = take_key()) return *taken;
    if (const auto event = wait_for_input(deadline)) return *event;
  }
}

InputEvent PosixTerminal::read_key_of_file() {
  for (;;) {
    // A file is always ready to be read, so a wait would return at once and tell only
    // what the handlers' requests tell without it. They are taken before each key, read
    // ahead or not.
    if (!(keys_.empty() && input_ended_)) {
      if (take_wake_requests()) return {InputStatus::interrupted, {}};
      if (keys_.empty()) read_input();
    }
    if (const auto taken = take_key()) return *taken;
    // No key and no end: the read was interrupted, and is made again.
  }
}

std::optional<InputEvent> PosixTerminal::take_key() {
  if (!keys_.empty()) {
    const Key key = keys_.front();
    keys_.pop_front();
    last_key_was_carriage_return_ = key == Key::of_character('\r');
    return InputEvent{InputStatus::key, key};
  }
  if (input_ended_) return InputEvent{InputStatus::end_of_input, {}};
  return std::nullopt;
}

std::optional<InputEvent> PosixTerminal::wait_for_input(
    std::optional<std::chrono::steady_clock::time_point> deadline) {
  const auto now = std::chrono::steady_clock::now();
  int wait = -1;
  if (decoder_.holds_partial_sequence()) {
    // The rest of a sequence is waited for even past the caller's timeout: a key is
    // arriving. Once the wait is over, bytes that came while the caller was busy with
    // earlier keys are still looked at (a wait of 0) before the held ones are decided.
    wait = wait_ms(sequence_deadline_, now);
  } else if (deadline) {
    wait = wait_ms(*deadline, now);
  }

  pollfd fds[2] = {{input_fd_, POLLIN, 0}, {wake_read_fd_, POLLIN, 0}};
  const int ready = ::poll(fds, 2, wait);
  if (ready < 0) {
    // An input that cannot be waited on: nothing will ever come.
    if (errno != EINTR) input_ended_ = true;
    return std::nullopt;
  }
  if (ready == 0) return after_quiet_wait(deadline);
  if ((fds[1].revents & POLLIN) != 0) {
    drain_wake_pipe();
    if (take_wake_requests()) return InputEvent{InputStatus::interrupted, {}};
  }
  if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0) read_input();
  return std::nullopt;
}

std::optional<InputEvent> PosixTerminal::after_quiet_wait(
    std::optional<std::chrono::steady_clock::time_point> deadline) {
  const auto now = std::chrono::steady_clock::now();
  if (decoder_.holds_partial_sequence()) {
    if (now >= sequence_deadline_) decide_held_sequence();
  } else if (deadline && now >= *deadline) {
    return InputEvent{InputStatus::timed_out, {}};
  }
  return std::nullopt;
}

void PosixTerminal::decide_held_sequence() {
  decoder_.finish_sequence(new_keys_);
  take_decoded_keys();
}

void PosixTerminal::take_decoded_keys() {
  keys_.insert(keys_.end(), new_keys_.begin(), new_keys_.end());
  new_keys_.clear();
}

DeviceWaitOutcome PosixTerminal::wait_for_device(int fd, short events,
                                                 std::optional<std::chrono::milliseconds> timeout) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = timeout ? Clock::now() + *timeout : Clock::time_point::max();
  // A redirected input's end cannot come while it holds keys that only an answer takes.
  bool watch_input = !input_is_regular_file_;
  for (;;) {
    if (take_wake_requests() || break_key_waiting()) return DeviceWaitOutcome::broken;
    if (input_is_terminal_ ? input_ended_ && keys_.empty() : redirected_input_ended()) {
      return DeviceWaitOutcome::keyboard_ended;
    }
    // An ended input is ready at every look (a terminal hung up with keys typed ahead).
    if (input_ended_ || (!input_is_terminal_ && !keys_.empty())) watch_input = false;

    pollfd fds[3] = {{wake_read_fd_, POLLIN, 0}, {fd, events, 0}, {-1, 0, 0}};
    if (watch_input) {
      // A pipe is looked at only for its writers' end (no events asked: a hang-up alone).
      fds[2] = {input_fd_, static_cast<short>(input_is_pipe_ ? 0 : POLLIN), 0};
    }
    const int wait = timeout ? wait_ms(deadline, Clock::now()) : -1;
    const int ready = ::poll(fds, 3, wait);
    if (ready < 0 && errno != EINTR) {
      return DeviceWaitOutcome::ready;  // nothing can be waited for: the device tells why
    }
    if (ready > 0) {
      if ((fds[0].revents & POLLIN) != 0) drain_wake_pipe();
      if (fds[2].revents != 0) {
        if (!input_is_pipe_) {
          read_input();
        } else if (int left = 0; ::ioctl(input_fd_, FIONREAD, &left) == 0 && left == 0) {
          input_ended_ = true;
        } else {
          watch_input = false;  // what is left in it is for the answers to take
        }
      }
      if (take_wake_requests() || break_key_waiting()) return DeviceWaitOutcome::broken;
      if (fds[1].revents != 0) return DeviceWaitOutcome::ready;
    }
    // Keys that keep coming do not keep the wait from its end.
    if (timeout && Clock::now() >= deadline) return DeviceWaitOutcome::timed_out;
  }
}

bool PosixTerminal::break_key_waiting() const {
  return input_is_terminal_ &&
         std::find(keys_.begin(), keys_.end(), Key::of_character(3)) != keys_.end();
}

bool PosixTerminal::redirected_input_ended() {
  if (!keys_.empty()) return false;
  // A file never makes one wait: whether it has more is read at once.
  if (!input_ended_ && input_is_regular_file_) read_input();
  return input_ended_ && keys_.empty();
}

void PosixTerminal::drain_wake_pipe() {
  char drained[64];
  while (::read(wake_read_fd_, drained, sizeof drained) > 0) {
  }
}

bool PosixTerminal::take_wake_requests() {
  if (screen_fd_ >= 0 && take_signal_requests() && shown_) draw(nullptr, *shown_);
  return terminal_signals::take_interrupt();
}

void PosixTerminal::read_input() {
  // A redirected input is read one byte at a time, so that what the program never asks
  // for stays in the stream for whoever reads it next; a file is read ahead, and what was
  // not taken is given back at the end.
  char bytes[256];
  const bool whole_reads = input_is_terminal_ || input_is_regular_file_;
  const ssize_t count = ::read(input_fd_, bytes, whole_reads ? sizeof bytes : 1);
  if (count < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) return;
  if (count <= 0) {
    // The end of a redirected input, or a terminal that hung up: whatever was held is
    // decided now, and every later read ends at once.
    decide_held_sequence();
    input_ended_ = true;
    return;
  }
  take_input(std::string_view(bytes, static_cast<std::size_t>(count)));
}

void PosixTerminal::take_input(std::string_view bytes) {
  if (!input_is_terminal_) {
    // A redirected input is characters, one a byte, exactly as they stand.
    for (const char c : bytes) keys_.push_back(Key::of_character(static_cast<std::uint8_t>(c)));
    return;
  }
  decoder_.feed(bytes, new_keys_);
  take_decoded_keys();
  if (decoder_.holds_partial_sequence()) {
    sequence_deadline_ = std::chrono::steady_clock::now() + sequence_wait;
  }
}

void PosixTerminal::give_back_unread_input() noexcept {
  if (input_is_terminal_) return;
  if (last_key_was_carriage_return_) {
    last_key_was_carriage_return_ = false;
    if (!keys_.empty()) {
      if (keys_.front() == Key::of_character('\n')) keys_.pop_front();
    } else if (!input_ended_) {
      take_line_feed();
    }
  }
  // Each key of a redirected input is one byte of it.
  if (!input_is_regular_file_ || keys_.empty()) return;
  ::lseek(input_fd_, -static_cast<off_t>(keys_.size()), SEEK_CUR);
  keys_.clear();
}

void PosixTerminal::take_line_feed() noexcept {
  char next = 0;
  if (input_is_regular_file_) {
    if (::read(input_fd_, &next, 1) == 1 && next != '\n') ::lseek(input_fd_, -1, SEEK_CUR);
    return;
  }
  if (!input_is_pipe_) return;
  // A pipe's byte is looked at through a copy (tee), which leaves it in the pipe.
  int copy[2];
  if (::pipe2(copy, O_CLOEXEC | O_NONBLOCK) != 0) return;
  if (::tee(input_fd_, copy[1], 1, SPLICE_F_NONBLOCK) == 1 && ::read(copy[0], &next, 1) == 1 &&
      next == '\n') {
    [[maybe_unused]] const ssize_t taken = ::read(input_fd_, &next, 1);
  }
  ::close(copy[0]);
  ::close(copy[1]);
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
  held_standard_error_ += bytes;
  if (!holds_terminal_) write_held_standard_error();
}

void PosixTerminal::write_held_standard_error() noexcept {
  if (held_standard_error_.empty()) return;
  write_all(error_fd_, held_standard_error_, Refusal::stops_the_write);
  held_standard_error_.clear();
}

void restore_terminal() noexcept {
  terminal_signals::restore();
}

}  // namespace lotwright::host
