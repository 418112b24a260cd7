// Lotwright's entry: answers --help and --version, or wires the POSIX host to the program
// and runs it once: the dialogue without arguments, the command with a transaction file.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "host/files/posix_file_replacement.h"
#include "host/files/posix_file_system.h"
#include "host/files/posix_printers.h"
#include "host/posix_clock.h"
#include "host/process/heap_settings.h"
#include "host/process/last_resort.h"
#include "host/process/standard_output.h"
#include "host/process/standard_streams.h"
#include "host/process/write_signals.h"
#include "host/terminal/posix_speaker.h"
#include "host/terminal/posix_terminal.h"
#include "main/command_line.h"
#include "main/command_run.h"
#include "main/command_streams.h"
#include "main/program_driver.h"

namespace {

// The exit status for a fault of the program itself (an exception nothing expected):
// a number no failure report uses.
constexpr int internal_error_status = 99;
// --help or --version could not write its answer (standard output closed or full).
constexpr int write_error_status = 1;

int run_dialogue() {
  using namespace lotwright;
  host::PosixTerminal terminal;
  host::PosixClock clock;
  host::PosixSpeaker speaker(terminal);
  // A device that is not ready is waited for while the terminal's keyboard is watched.
  host::PosixFileSystem files(&terminal);
  host::PosixPrinters printers;
  return run_program(Host{terminal, clock, speaker, files, printers});
}

// The command's standard streams, the process's own.
class StandardStreams final : public lotwright::CommandStreams {
 public:
  bool write_output(std::string_view bytes) override {
    return lotwright::host::write_standard_output(bytes);
  }
  void write_error(std::string_view bytes) override {
    lotwright::host::write_standard_error(bytes);
  }
};

int run_command(const lotwright::CommandRequest& request) {
  using namespace lotwright;
  host::PosixFileSystem files;
  StandardStreams streams;
  host::PosixFileReplacer replacer;
  return lotwright::run_command(request, CommandHost{files, streams, replacer});
}

// Writes the reply to the arguments; the terminal is never set up for it.
int answer_arguments(const lotwright::CommandLineReply& reply) {
  const bool written = lotwright::host::write_standard_output(reply.standard_output);
  lotwright::host::write_standard_error(reply.standard_error);
  if (!written) {
    lotwright::host::write_standard_error("lotwright: write error on standard output\n");
    return write_error_status;
  }
  return reply.exit_status;
}

}  // namespace

int main(int argc, char** argv) {
  // An exception that escapes even main, or memory that runs out where nothing can report
  // it, must not leave the terminal in raw mode.
  lotwright::host::install_last_resort_handlers();
  // Before the first write: a refused write that is reported must not end the program.
  lotwright::host::write_signals::take_over();

  const std::vector<std::string_view> arguments(argv + std::min(argc, 1), argv + argc);
  const lotwright::CommandLine command_line = lotwright::read_command_line(arguments);
  if (const auto* reply = std::get_if<lotwright::CommandLineReply>(&command_line)) {
    return answer_arguments(*reply);
  }

  // Before any descriptor of the program's own is opened, which would take a free number.
  if (!lotwright::host::open_missing_standard_streams()) {
    std::fprintf(stderr, "lotwright: internal error: /dev/null cannot be opened\n");
    return internal_error_status;
  }
  lotwright::host::keep_heap_for_the_run();
  // Leaving run_dialogue() by an exception unwinds the terminal, which restores its settings.
  try {
    if (const auto* request = std::get_if<lotwright::CommandRequest>(&command_line)) {
      return run_command(*request);
    }
    return run_dialogue();
  } catch (const std::bad_alloc&) {
    lotwright::host::end_out_of_memory();
  } catch (const std::exception& fault) {
    std::fprintf(stderr, "lotwright: internal error: %s\n", fault.what());
  } catch (...) {
    std::fprintf(stderr, "lotwright: internal error\n");
  }
  return internal_error_status;
}
