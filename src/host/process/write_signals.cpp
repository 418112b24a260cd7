#include "host/process/write_signals.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>

#include "host/process/signal_endings.h"

namespace lotwright::host::write_signals {
namespace {

constexpr std::array<int, 2> taken_signals = {SIGPIPE, SIGXFSZ};

// How many reported writes are under way; read by the handler.
std::atomic<int> reported_writes{0};
// The write signal passed over during them, until their outcome tells whose it was.
std::atomic<int> passed_over{0};

static_assert(std::atomic<int>::is_always_lock_free, "read from a signal handler");

// As the system raises a write's signal: sent by the process to itself, or by a process
// that the signal cannot name.
bool may_be_own_write(const siginfo_t& info) {
  return info.si_code == SI_USER && (info.si_pid == ::getpid() || info.si_pid == 0);
}

void on_write_signal(int signal, siginfo_t* info, void*) {
  if (reported_writes.load() > 0 && may_be_own_write(*info)) {
    passed_over.store(signal);
    return;
  }
  signal_endings::end_by(signal);
}

// A pipe or socket whose reader has gone, which a write cut short by its SIGPIPE leaves.
bool reader_gone(int fd) {
  pollfd written{fd, 0, 0};
  return ::poll(&written, 1, 0) == 1 && (written.revents & (POLLERR | POLLHUP)) != 0;
}

// Whose the signal passed over was, now that the writes ended with `error` (0: every byte
// taken). `cut_short_fd` is the descriptor of a write that took part of its bytes, or -1.
void account_for(int error, int cut_short_fd) {
  const int signal = passed_over.exchange(0);
  if (signal == 0) return;
  if (signal == SIGPIPE && error == EPIPE) return;
  if (signal == SIGXFSZ && error == EFBIG) return;
  // The reader went during the write: the next write is refused with a signal of its own.
  if (signal == SIGPIPE && cut_short_fd >= 0 && reader_gone(cut_short_fd)) return;
  signal_endings::end_by(signal);
}

}  // namespace

void take_over() noexcept {
  for (const int signal : taken_signals) {
    struct sigaction previous {};
    if (::sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_sigaction = on_write_signal;
    sigfillset(&action.sa_mask);
    // Not restarted: a write that a signal from outside interrupts returns, so that the
    // signal ends the program rather than leaving it blocked in the write again.
    action.sa_flags = SA_SIGINFO;
    ::sigaction(signal, &action, nullptr);
  }
}

ssize_t reported_write(int fd, const void* bytes, std::size_t size) noexcept {
  reported_writes.fetch_add(1);
  const ssize_t put = ::write(fd, bytes, size);
  const int error = put < 0 ? errno : 0;
  reported_writes.fetch_sub(1);
  const bool cut_short = put >= 0 && static_cast<std::size_t>(put) < size;
  account_for(error, cut_short ? fd : -1);
  if (put < 0) errno = error;
  return put;
}

ReportedWrites::ReportedWrites() noexcept {
  reported_writes.fetch_add(1);
}

ReportedWrites::~ReportedWrites() {
  finish(0);
}

void ReportedWrites::finish(int error) noexcept {
  if (finished_) return;
  finished_ = true;
  reported_writes.fetch_sub(1);
  account_for(error, -1);
}

}  // namespace lotwright::host::write_signals
