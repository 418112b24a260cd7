// How a signal that ends the program ends it, whichever handler lets it: the ending hook
// (ending_hook.h) restores the terminal in use and removes the temporary files, then the
// signal is raised again with its default
// action, so that whoever waits for the program sees it end by that signal. The
// handlers of the terminal and of the write signals end the program this way; for the
// signals that nobody handles, a handler that does only this stands in while temporary
// files are being written.
#pragma once

#include <signal.h>

#include <array>

namespace lotwright::host::signal_endings {

// Signals that end the program by default, other than a crash's, the break (SIGINT) and
// those of a refused write (SIGPIPE, SIGXFSZ).
inline constexpr std::array<int, 6> ending_signals = {SIGTERM, SIGHUP,  SIGQUIT,
                                                      SIGALRM, SIGUSR1, SIGUSR2};
// The signals of a crash or a limit reached (a fault of the program, abort, the CPU-time
// limit). Their handlers run on a stack of their own where one is set, so that even a
// stack overflow ends the program in order.
inline constexpr std::array<int, 7> crash_signals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL,
                                                     SIGABRT, SIGSYS, SIGXCPU};

// Ends the program by `signal` as described above. Async-signal-safe; from a handler of
// `signal`, which blocks it, the program ends when the handler returns. As the first
// process of a PID namespace, which no signal at its default action ends, it exits with
// the status 128 + `signal` instead.
void end_by(int signal) noexcept;

// Gives every signal that ends the program by default and is at its default action now
// (SIGINT, SIGPIPE and SIGXFSZ among them) a handler that ends the program by end_by. A
// signal that is ignored or handled already is left as it is.
void cover_default_endings() noexcept;

}  // namespace lotwright::host::signal_endings
