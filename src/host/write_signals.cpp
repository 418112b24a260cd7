#include "host/write_signals.h"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>

#include "host/signal_endings.h"

namespace lotwright::host::write_signals {
namespace {

constexpr std::array<int, 2> taken_signals = {SIGPIPE, SIGXFSZ};

// How many ReportedWrites are alive; read by the handler.
std::atomic<int> reported_writes{0};

static_assert(std::atomic<int>::is_always_lock_free, "read from a signal handler");

// The system raises a write's signal as if the process had sent it to itself (with no
// sender at all when it could not keep the details).
bool raised_by_own_write(const siginfo_t& info) {
  return info.si_code == SI_USER && (info.si_pid == ::getpid() || info.si_pid == 0);
}

void on_write_signal(int signal, siginfo_t* info, void*) {
  if (reported_writes.load() > 0 && raised_by_own_write(*info)) return;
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
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    ::sigaction(signal, &action, nullptr);
  }
}

ReportedWrites::ReportedWrites() noexcept {
  reported_writes.fetch_add(1);
}

ReportedWrites::~ReportedWrites() {
  reported_writes.fetch_sub(1);
}

}  // namespace lotwright::host::write_signals
