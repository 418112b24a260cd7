// The report writer's surroundings in tests: a console over a fake terminal that keeps the
// screen as it stood at every key read, and a real channel table over the fake file system
// (current directory /home/user) and the fake printers, each keeping what it received.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/channel_report_output.h"
#include "engine/report_writer.h"
#include "engine_test_support.h"
#include "fakes/fake_channels.h"
#include "fakes/fake_terminal.h"
#include "support/console/console.h"

namespace lotwright::testing {

// Keeps a copy of the console's screen each time a key is read: what stood there at a
// pause is what the user saw while the program waited.
class PausingTerminal : public FakeTerminal {
 public:
  host::InputEvent read_key(std::optional<std::chrono::milliseconds> timeout) override {
    if (console != nullptr) screens_at_keys.push_back(console->screen());
    return FakeTerminal::read_key(timeout);
  }

  const Console* console = nullptr;
  std::vector<host::ScreenFrame> screens_at_keys;
};

struct ReportRig : ConsoleOn<PausingTerminal>, FakeChannels {
  ReportRig() : FakeChannels(console) { terminal.console = &console; }

  // Both dialogues; each answer is typed with its Enter.
  void ask(std::string_view destination_keys, std::string_view security_keys) {
    terminal.type(destination_keys);
    terminal.type(security_keys);
    ask_destination(console, channels, settings);
    settings.security_name = ask_security_name(console);
  }

  // The report, then the close that writes out what a disk file still holds.
  void write(const TermTable& short_term, RowRange short_range, const TermTable& long_term,
             RowRange long_range) {
    ChannelReportOutput output(console, channels, settings);
    write_report(output, settings, short_term, short_range, long_term, long_range);
    channels.close_channel(report_channel);
  }

  ReportSettings settings;
};

// Row `row` (1 to 25) of a screen, without its trailing blanks.
inline std::string screen_row(const host::ScreenFrame& frame, int row) {
  const auto& cells = frame.cells[static_cast<std::size_t>(row - 1)];
  std::string text(cells.begin(), cells.end());
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// The screens kept at key reads whose row 25 shows `prompt`, a run of equal ones kept once.
inline std::vector<host::ScreenFrame> screens_showing(const PausingTerminal& terminal,
                                                      std::string_view prompt) {
  std::vector<host::ScreenFrame> found;
  for (const auto& frame : terminal.screens_at_keys) {
    if (screen_row(frame, 25) == prompt && (found.empty() || !(found.back() == frame))) {
      found.push_back(frame);
    }
  }
  return found;
}

}  // namespace lotwright::testing
