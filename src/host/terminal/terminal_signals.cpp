#include "host/terminal/terminal_signals.h"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstddef>

#include "host/process/ending_hook.h"
#include "host/process/signal_endings.h"
#include "host/terminal/terminal_sequences.h"

namespace lotwright::host::terminal_signals {
namespace {

// What the signal handlers need, set before they are installed and left alone while they
// may run: a handler reads only these fields and calls only async-signal-safe functions.
struct SignalState {
  SignalTargets target;  // the terminal the handlers act on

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
  bool started = false;  // between start and stop
};

SignalState state;

static_assert(std::atomic<bool>::is_always_lock_free, "flags are set from signal handlers");

// The signals that end the program restore the terminal on the way
// (host/process/signal_endings.h); SIGPIPE and SIGXFSZ end it in the same way from the
// handler that tells them apart from those of a reported write
// (host/process/write_signals.h).
using signal_endings::crash_signals;
using signal_endings::ending_signals;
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
  const int fd = state.target.screen_fd;
  if (fd < 0) return;
  write_all_async(fd, sequences::restore_terminal.data(), sequences::restore_terminal.size());
  // The next program's output (the shell's prompt) begins on a line of its own.
  if (state.cursor_mid_line.load()) write_all_async(fd, "\r\n", 2);
}

void restore_termios() {
  const SignalTargets& target = state.target;
  if (target.keyboard_fd >= 0) ::tcsetattr(target.keyboard_fd, TCSANOW, &target.saved);
}

void wake() {
  if (state.target.wake_fd >= 0) {
    [[maybe_unused]] const ssize_t ignored = ::write(state.target.wake_fd, "!", 1);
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

// The program runs again after a stop, or after a stop that never came: raw mode back and
// the screen redrawn, unless it runs in the background (the shell's bg), where the
// terminal is not ours until the program is brought to the foreground, which continues it
// again.
void take_terminal_back() {
  const SignalTargets& target = state.target;
  const int fd = target.keyboard_fd >= 0 ? target.keyboard_fd : target.screen_fd;
  const pid_t foreground = fd >= 0 ? ::tcgetpgrp(fd) : -1;
  const bool in_background = foreground != -1 && foreground != ::getpgrp();
  if (state.active.load() && !in_background) {
    if (target.keyboard_fd >= 0) ::tcsetattr(target.keyboard_fd, TCSANOW, &target.raw);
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

}  // namespace

bool in_use() {
  return state.started;
}

void start(const SignalTargets& targets) {
  state.target = targets;
  state.started = true;
  state.cursor_mid_line.store(false);
  state.interrupt_pending.store(false);
  state.redraw_pending.store(false);
  state.resize_pending.store(false);
  const bool something_to_restore = targets.keyboard_fd >= 0 || targets.screen_fd >= 0;
  state.active.store(something_to_restore);
  // Every end of the program, whoever's handler lets it, gives the terminal back first.
  ending_hook::set(restore);

  install(SIGINT, on_interrupt);
  if (something_to_restore) {
    for (const int signal : ending_signals) install(signal, signal_endings::end_by);
    set_crash_stack();
    for (const int signal : crash_signals) install(signal, signal_endings::end_by, SA_ONSTACK);
    install(SIGTSTP, on_stop);
    install(SIGCONT, on_continue);
  }
  if (targets.screen_fd >= 0) install(SIGWINCH, on_resize);
}

void stop() {
  uninstall_all();
  ending_hook::set(nullptr);
  state.target = SignalTargets{};
  state.started = false;
}

bool take_interrupt() {
  return state.interrupt_pending.exchange(false);
}

bool take_redraw() {
  return state.redraw_pending.exchange(false);
}

bool take_resize() {
  return state.resize_pending.exchange(false);
}

void set_cursor_mid_line(bool mid_line) {
  state.cursor_mid_line.store(mid_line);
}

void restore() noexcept {
  if (state.active.exchange(false)) {
    write_restore_bytes();
    restore_termios();
  }
}

}  // namespace lotwright::host::terminal_signals
