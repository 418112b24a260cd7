#include "support/fatal_report.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace lotwright {
namespace {

constexpr std::string_view module_name = "LOTWRITE";
constexpr std::string_view key_prompt = "Hit any key to return to system";
// Long enough that a key typed just before the failure does not dismiss the report.
constexpr std::chrono::milliseconds key_pause{500};

std::string report_line(const RunFailure& failure) {
  char address[10];
  std::snprintf(address, sizeof address, "%04X:%04X", static_cast<unsigned>(failure.segment()),
                static_cast<unsigned>(failure.offset()));
  std::string line = "\r\n";
  line += failure.message();
  line += " in line 0 of module ";
  line += module_name;
  line += " at address ";
  line += address;
  line += "\r\n";
  return line;
}

}  // namespace

int report_fatal_failure(const RunFailure& failure, ChannelTable& channels,
                         host::Terminal& terminal, host::Clock& clock) {
  terminal.write_standard_output(report_line(failure));
  try {
    channels.close_all_channels();
  } catch (const RunFailure&) {
    // The run is ending for the failure already shown; every channel is closed regardless.
  }
  if (terminal.input_is_terminal() && terminal.output_is_terminal()) {
    terminal.write_standard_output("\r\n");
    terminal.write_standard_output(key_prompt);
    clock.sleep_until(clock.steady_now() + key_pause);
    terminal.discard_typeahead();
    for (;;) {
      const auto event = terminal.read_key(std::nullopt);
      if (event.status != host::InputStatus::timed_out) break;
    }
    terminal.write_standard_output("\r\n");
  }
  return failure.number();
}

}  // namespace lotwright
