/*
 * The constructor blocks the signals before any write; the destructor consumes those that became
 * pending and only then restores the mask, because unblocking a pending signal would deliver it.
 */
#include "host/held_write_signals.h"

#include <pthread.h>
#include <time.h>

#include <array>

namespace lotwright::host {
namespace {

constexpr std::array<int, 2> write_signals = {SIGPIPE, SIGXFSZ};

}  // namespace

HeldWriteSignals::HeldWriteSignals() noexcept {
  sigset_t held;
  sigemptyset(&held);
  for (const int signal : write_signals) sigaddset(&held, signal);
  ::pthread_sigmask(SIG_BLOCK, &held, &previous_mask_);
}

HeldWriteSignals::~HeldWriteSignals() {
  if (raised_nothing_) {
    ::pthread_sigmask(SIG_SETMASK, &previous_mask_, nullptr);
    return;
  }
  sigset_t pending;
  sigemptyset(&pending);
  ::sigpending(&pending);
  for (const int signal : write_signals) {
    // A signal held back already before is someone else's to take.
    if (!sigismember(&pending, signal) || sigismember(&previous_mask_, signal)) continue;
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, signal);
    // A zero timeout makes this a poll: sigpending also reports signals sent to the whole process,
    // which another thread may take first, and the wait must not block then.
    const timespec no_wait{};
    ::sigtimedwait(&one, nullptr, &no_wait);
  }
  ::pthread_sigmask(SIG_SETMASK, &previous_mask_, nullptr);
}

}  // namespace lotwright::host
