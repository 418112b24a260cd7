// Fuzz target: a whole run in-process through the host seam, with the fake terminal, clock,
// speaker, file system and printers, any keystrokes, any transaction file, and a refusal of
// the host injected into one file or printer operation. The run always ends (a keystroke
// script that runs out ends it as a redirected input ends); its exit status is 0, the
// status of an end without the report (Cancel, a list limit) with its message, or the
// number of a failure the program knows, after the one-line failure report; and every
// channel is closed at the end.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/transaction_dialogue.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_file_system.h"
#include "fakes/fake_printers.h"
#include "fakes/fake_speaker.h"
#include "fakes/fake_terminal.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/key_script.h"
#include "main/program_driver.h"
#include "support/run/run_failure.h"

namespace lotwright::fuzzing {
namespace {

constexpr std::array<FailureNumber, 22> known_failures{
    FailureNumber::illegal_function_call,
    FailureNumber::overflow,
    FailureNumber::type_mismatch,
    FailureNumber::out_of_string_space,
    FailureNumber::device_timeout,
    FailureNumber::device_fault,
    FailureNumber::out_of_paper,
    FailureNumber::bad_file_name_or_number,
    FailureNumber::file_not_found,
    FailureNumber::bad_file_mode,
    FailureNumber::file_already_open,
    FailureNumber::device_io_error,
    FailureNumber::disk_full,
    FailureNumber::input_past_end_of_file,
    FailureNumber::bad_file_name,
    FailureNumber::too_many_files,
    FailureNumber::device_unavailable,
    FailureNumber::permission_denied,
    FailureNumber::disk_not_ready,
    FailureNumber::disk_media_error,
    FailureNumber::path_file_access_error,
    FailureNumber::path_not_found,
};

bool is_known_failure(int status) {
  return std::any_of(known_failures.begin(), known_failures.end(),
                     [status](FailureNumber n) { return static_cast<int>(n) == status; });
}

// A refusal of the host, injected into one operation of the run: the kind of operation from
// one byte (with the refusal's category), how many bytes pass before it from another.
void inject_fault(std::uint8_t kind_byte, std::uint8_t after_byte, testing::FakeFileSystem& files,
                  testing::FakePrinters& printers) {
  constexpr int categories = static_cast<int>(host::HostError::other);
  const auto error = static_cast<host::HostError>(1 + (kind_byte / 10) % categories);
  const std::size_t after = std::size_t{after_byte} * 8;
  auto& trades = files.entries.at("/home/user/trades.txt");
  auto& report = files.entries.at("/home/user/report.txt");
  auto& printer = printers.printer(1);
  switch (kind_byte % 10) {
    case 1:
      trades.read_error = error;
      trades.read_error_after = after;
      break;
    case 2:
      trades.open_error = error;
      break;
    case 3:
      report.write_error = error;
      report.write_error_after = after;
      break;
    case 4:
      report.room = after;
      break;
    case 5:
      report.truncate_error = error;
      break;
    case 6:
      report.close_error = error;
      break;
    case 7:
      printer.write_error = error;
      printer.write_error_after = after;
      break;
    case 8:
      (after_byte % 2 == 0 ? printer.open_error : printer.close_error) = error;
      break;
    case 9:
      files.create_error = error;
      break;
    default:
      break;  // no fault
  }
}

// A terminal whose script, once used up, is a redirected input at its end: every further
// read, a poll too, meets the end, so that the run cannot wait on.
class EndingTerminal : public testing::FakeTerminal {
 public:
  using FakeTerminal::FakeTerminal;
  host::InputEvent read_key(std::optional<std::chrono::milliseconds> timeout) override {
    if (events.empty()) return {host::InputStatus::end_of_input, {}};
    return FakeTerminal::read_key(timeout);
  }
};

}  // namespace

void fuzz_one_input(FuzzInput& input) {
  const std::uint8_t flags = input.byte();
  const std::uint8_t fault_kind = input.byte();
  const std::uint8_t fault_after = input.byte();
  const std::string_view script = input.text();
  const std::string contents(input.rest());

  testing::FakeClock clock;
  EndingTerminal terminal((flags & 1) != 0, (flags & 2) != 0);
  terminal.link_clock(clock);
  testing::FakeSpeaker speaker;
  testing::FakeFileSystem files;
  files.add_file("/home/user/trades.txt", contents);
  files.add_file("/home/user/report.txt", "an old report\r\n");
  files.add_directory("/home/user/reports");
  files.add_device("/dev/null");
  testing::FakePrinters printers;
  printers.printer(2).present = (flags & 4) != 0;
  inject_fault(fault_kind, fault_after, files, printers);
  type_script(script, terminal);

  const int status = run_program(Host{terminal, clock, speaker, files, printers});

  const bool at_a_list_limit =
      status == too_many_purchases_status || status == too_many_liquidations_status;
  check(status == 0 || status == cancelled_status || at_a_list_limit || is_known_failure(status),
        "the exit status is 0, an end without the report, or a failure's number");
  if (at_a_list_limit) {
    const std::string message = status == too_many_purchases_status
                                    ? "Too many purchases, program maximum is 100"
                                    : "Too many liquidations, program maximum is 100";
    check(terminal.output_is_terminal() ||
              terminal.standard_error.ends_with("lotwright: " + message + "\n"),
          "a list limit's message goes to standard error when standard output is redirected");
  } else if (status == cancelled_status) {
    // The message of the line cancelled, as the error dialogue showed it above its question.
    const std::string& errors = terminal.standard_error;
    const std::string_view prefix = "lotwright: ";
    const std::string message =
        errors.starts_with(prefix) && errors.ends_with('\n')
            ? errors.substr(prefix.size(), errors.size() - prefix.size() - 1)
            : std::string();
    check(terminal.output_is_terminal() ||
              (!message.empty() && message.find('\n') == std::string::npos &&
               terminal.standard_output.find(
                   "\r\n" + message + "\r\n\r\nIgnore(I) or Cancel(C) ? ") != std::string::npos),
          "Cancel's message goes to standard error when standard output is redirected");
  } else if (status != 0) {
    const std::string report = std::string(failure_message(static_cast<std::uint8_t>(status)))
                                   .append(" in line 0 of module LOTWRITE at address ");
    // A redirected output takes the report; a terminal shows it on the screen to the end.
    bool reported = false;
    if (terminal.output_is_terminal()) {
      for (const auto& row : terminal.last_frame.cells) {
        reported = reported || std::string_view(row.data(), row.size()).starts_with(report);
      }
    } else {
      reported = terminal.standard_output.find("\r\n" + report) != std::string::npos;
    }
    check(reported, "a failure's status comes with its one-line report");
  }
  check(files.open_handles() == 0, "every file is closed at the end");
  for (int number = 1; number <= 3; ++number) {
    check(!printers.printer(number).open, "every printer is closed at the end");
  }
}

}  // namespace lotwright::fuzzing
