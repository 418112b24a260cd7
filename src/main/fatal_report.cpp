#include "main/fatal_report.h"

#include <chrono>
#include <cstdio>
#include <string>

#include "main/standard_error_line.h"

namespace lotwright {
namespace {

constexpr std::string_view module_name = "LOTWRITE";
constexpr std::string_view key_prompt = "Hit any key to return to system";
// Long enough that a key typed just before the failure does not dismiss the report.
constexpr std::chrono::milliseconds key_pause{500};

// The report's text between its two line ends.
std::string report_line(const RunFailure& failure) {
  char address[10];
  std::snprintf(address, sizeof address, "%04X:%04X", static_cast<unsigned>(failure.segment()),
                static_cast<unsigned>(failure.offset()));
  std::string line(failure.message());
  line += " in line 0 of module ";
  line += module_name;
  line += " at address ";
  line += address;
  return line;
}

}  // namespace

int report_fatal_failure(const RunFailure& failure, Console& console, ChannelTable& channels,
                         host::Terminal& terminal, host::Clock& clock) {
  const std::string line = report_line(failure);
  // Through the console, so that a redraw of the screen (a resize, a return from a stop)
  // still shows why the run ended.
  console.line_end();
  console.write_text(line);
  console.line_end();
  // A script that captures or discards standard output still learns why the run failed.
  if (!terminal.output_is_terminal()) write_standard_error_line(terminal, line);
  try {
    channels.close_all_channels();
  } catch (const RunFailure&) {
    // The run is ending for the failure already shown; every channel is closed regardless.
  }
  if (terminal.input_is_terminal() && terminal.output_is_terminal()) {
    console.line_end();
    console.write_text(key_prompt);
    clock.sleep_until(clock.steady_now() + key_pause);
    terminal.discard_typeahead();
    for (;;) {
      const auto event = terminal.read_key(std::nullopt);
      if (event.status != host::InputStatus::timed_out) break;
    }
    console.line_end();
  }
  return failure.number();
}

}  // namespace lotwright
