#include "host/process/signal_endings.h"

#include <unistd.h>

#include "host/process/ending_hook.h"

namespace lotwright::host::signal_endings {
namespace {

constexpr std::array<int, 3> other_endings = {SIGINT, SIGPIPE, SIGXFSZ};

void cover(int signal, int flags) {
  struct sigaction now {};
  if (::sigaction(signal, nullptr, &now) != 0) return;
  if ((now.sa_flags & SA_SIGINFO) != 0 || now.sa_handler != SIG_DFL) return;
  struct sigaction action {};
  action.sa_handler = end_by;
  sigfillset(&action.sa_mask);
  action.sa_flags = flags;
  ::sigaction(signal, &action, nullptr);
}

}  // namespace

void end_by(int signal) noexcept {
  ending_hook::run();
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal, &action, nullptr);
  ::raise(signal);
  // The first process of a PID namespace (a container's program) is spared every signal
  // at its default action, even one it sends itself: it ends as a shell reports an end by a
  // signal.
  if (::getpid() == 1) ::_exit(128 + signal);
}

void cover_default_endings() noexcept {
  for (const int signal : ending_signals) cover(signal, 0);
  for (const int signal : other_endings) cover(signal, 0);
  for (const int signal : crash_signals) cover(signal, SA_ONSTACK);
}

}  // namespace lotwright::host::signal_endings
