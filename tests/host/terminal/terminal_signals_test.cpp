#include "host/terminal/terminal_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <string.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace lotwright::host {
namespace {

bool handled(int signal) {
  struct sigaction now {};
  ::sigaction(signal, nullptr, &now);
  return now.sa_handler != SIG_DFL && now.sa_handler != SIG_IGN;
}

bool ignored(int signal) {
  struct sigaction now {};
  ::sigaction(signal, nullptr, &now);
  return now.sa_handler == SIG_IGN;
}

// Each death test runs in a child of its own, on a terminal that only shows the screen (on
// /dev/null), for which the handlers of every signal go in. A signal at its default action
// when the program started gets the terminal's handler; one ignored then (nohup ignores
// SIGHUP, a shell's background job SIGINT and SIGQUIT) stays ignored while the handlers are
// in and after.
TEST(TerminalSignalsTest, ASignalIgnoredAtTheStartStaysIgnored) {
  for (const int signal :
       {SIGINT, SIGHUP, SIGTERM, SIGQUIT, SIGUSR1, SIGSEGV, SIGABRT, SIGTSTP, SIGCONT, SIGWINCH}) {
    for (const bool ignored_at_start : {false, true}) {
      SCOPED_TRACE(std::string(::strsignal(signal)) + (ignored_at_start ? " ignored" : ""));
      EXPECT_EXIT(
          {
            if (ignored_at_start) ::signal(signal, SIG_IGN);
            terminal_signals::start(SignalTargets{.screen_fd = ::open("/dev/null", O_WRONLY)});
            if (!ignored_at_start) std::_Exit(handled(signal) ? 0 : 1);
            const bool kept = ignored(signal);
            terminal_signals::stop();
            std::_Exit(kept && ignored(signal) ? 0 : 1);
          },
          ::testing::ExitedWithCode(0), "");
    }
  }
}

}  // namespace
}  // namespace lotwright::host
