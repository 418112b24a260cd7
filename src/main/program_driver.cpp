#include "main/program_driver.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>

#include "command/project_version.h"
#include "engine/dialogue_answers.h"
#include "engine/dialogue_conventions.h"
#include "engine/report_writer.h"
#include "engine/transaction_dialogue.h"
#include "engine/transaction_reading.h"
#include "main/fatal_report.h"
#include "main/gains_run.h"
#include "main/run_state.h"
#include "main/standard_error_line.h"
#include "support/run/program_end.h"
#include "support/run/run_failure.h"

namespace lotwright {
namespace {

// Where input_file_exists tries a name: apart from the transaction and the report channels.
constexpr int existence_test_channel = 4;

constexpr std::string_view box_indent = "                   ";  // 19 blanks
constexpr std::array<std::string_view, 7> start_screen_box{
    "-----------------------------------", "|  Modified to conform to changes |",
    "|  in the Tax Reform Act of 1986  |", "|  (c) 2026 the Lotwright authors |",
    "|                                 |", "|  Free to use, copy and share    |",
    "-----------------------------------",
};
static_assert(std::ranges::all_of(start_screen_box,
                                  [](std::string_view line) { return line.size() == 35; }));

constexpr float start_screen_wait_seconds = 5.0f;
// How long one wait for a key may block while the start screen counts its seconds: long
// enough that the waiting program uses no measurable CPU, short enough to end on time.
constexpr std::chrono::milliseconds longest_key_wait{250};

void wait_at_start_screen(Console& console) {
  // A key already waiting is taken before the clock is read: a script's Enter needs no
  // clock, and no time zone is read for it.
  const std::string waiting = console.poll_key();
  if (!waiting.empty() && waiting.front() == '\r') return;
  const float start = console.seconds_since_midnight();
  while (true) {
    // After midnight the reading starts again near 0: the difference is negative and the
    // wait then lasts until Enter.
    const float elapsed = console.seconds_since_midnight() - start;
    if (elapsed >= start_screen_wait_seconds) return;
    const auto remaining = std::chrono::milliseconds(
        static_cast<long>(std::ceil((start_screen_wait_seconds - elapsed) * 1000.0f)));
    const std::string key = console.poll_key_within(
        std::clamp(remaining, std::chrono::milliseconds{1}, longest_key_wait));
    if (!key.empty() && key.front() == '\r') return;
  }
}

void run_stages(Console& console, ChannelTable& channels, RunState& state) {
  show_start_screen(console);
  state = RunState{};

  state.input_file_name = ask_transaction_file(console, channels);
  channels.open_channel(state.input_file_name, transaction_channel, ChannelMode::input);
  console.move_cursor(1, 1);
  // This title begins with a blank, one column right of the others.
  console.print_line(std::string(28, ' ').append(" Lotwright"));

  DialogueAnswers answers(console, channels);
  TransactionFileReading reading(state.lists, answers, dialogue_list_limits);
  channels.read_lines(transaction_channel, reading);

  console.clear_screen();
  console.move_cursor(1, 1);
  console.print_line(title_line);

  match_and_report(answers, state);

  channels.close_channel(transaction_channel);
  channels.close_channel(report_channel);
}

// After the run, whatever its end: the shares that the report leaves out.
void name_uncovered_sales(host::Terminal& terminal, const RunState& state) {
  for (const UncoveredSale& sale : state.uncovered_sales) {
    write_standard_error_line(terminal, describe_uncovered_sale(sale));
  }
}

}  // namespace

void show_start_screen(Console& console) {
  console.clear_screen();
  console.move_cursor(4, 1);
  console.print_line(std::string(23, ' ').append("Lotwright"));
  console.print_line(std::string(31, ' ').append("Version ").append(project_version));
  console.move_cursor(10, 1);
  for (const std::string_view line : start_screen_box) {
    console.print_line(std::string(box_indent).append(line));
  }
  console.move_cursor(20, 1);
  console.print_line(std::string(16, ' ').append("Press Enter to acknowledge copyright notice"));
  wait_at_start_screen(console);
  console.clear_screen();
}

std::string ask_transaction_file(Console& console, ChannelTable& channels) {
  std::string answer;
  while (answer.empty()) {
    console.move_cursor(1, 1);
    console.print_line(title_line);
    console.move_cursor(5, 1);
    answer = console.ask_line("Input file spec (filename.ext) or END: ");
    console.clear_screen();
    if (answer == "end" || answer == "END") end_program();
    // One message for each refused answer: a name that cannot be opened shows only its
    // " not found." line, an empty answer only the request for a name.
    if (answer.empty()) {
      sound_warning_tone(console);
      console.move_cursor(4, 1);
      console.print_line("Input file specification is required.");
    } else if (!input_file_exists(channels, answer)) {
      sound_warning_tone(console);
      console.move_cursor(4, 1);
      console.print_line(answer + " not found.");
      answer.clear();
    }
  }
  return answer;
}

bool input_file_exists(ChannelTable& channels, std::string_view name) {
  bool exists = true;
  try {
    channels.open_channel(name, existence_test_channel, ChannelMode::input);
  } catch (const RunFailure&) {
    exists = false;
  }
  channels.close_channel(existence_test_channel);
  return exists;
}

int run_program(const Host& host) {
  Console console(host.terminal, host.clock, host.speaker);
  ChannelTable channels(console, host.files, host.printers);
  RunState state;
  try {
    ProgramEnd end;
    try {
      run_stages(console, channels, state);
    } catch (const ProgramEnd& orderly_end) {
      // An orderly end from any stage: the channels are closed below, as after the report.
      end = orderly_end;
    }
    channels.close_all_channels();
    name_uncovered_sales(host.terminal, state);
    // A script that does not see the screen still learns why there is no report, as it
    // learns of a failure.
    if (!end.reason.empty() && !host.terminal.output_is_terminal()) {
      write_standard_error_line(host.terminal, end.reason);
    }
    return end.exit_status;
  } catch (const RunFailure& failure) {
    name_uncovered_sales(host.terminal, state);
    return report_fatal_failure(failure, console, channels, host.terminal, host.clock);
  }
}

}  // namespace lotwright
