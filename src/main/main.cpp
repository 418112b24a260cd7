// Lotwright's entry: wires the POSIX host to the program and runs it once.
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "host/posix_clock.h"
#include "host/posix_file_system.h"
#include "host/posix_printers.h"
#include "host/posix_speaker.h"
#include "host/posix_terminal.h"
#include "main/program_driver.h"

namespace {

// The exit status for a fault of the program itself (an exception nothing expected):
// a number no failure report uses.
constexpr int internal_error_status = 99;

int run() {
  using namespace lotwright;
  host::PosixTerminal terminal;
  host::PosixClock clock;
  host::PosixSpeaker speaker(terminal);
  host::PosixFileSystem files;
  host::PosixPrinters printers;
  return run_program(Host{terminal, clock, speaker, files, printers});
}

}  // namespace

int main() {
  // An exception that escapes even main must not leave the terminal in raw mode.
  std::set_terminate([] {
    lotwright::host::restore_terminal();
    std::abort();
  });
  // Leaving run() by an exception unwinds the terminal, which restores its settings.
  try {
    return run();
  } catch (const std::exception& fault) {
    std::fprintf(stderr, "lotwright: internal error: %s\n", fault.what());
  } catch (...) {
    std::fprintf(stderr, "lotwright: internal error\n");
  }
  return internal_error_status;
}
