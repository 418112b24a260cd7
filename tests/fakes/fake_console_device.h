// The console as the device channels see it, for tests: a cursor column with the wrap at
// column 81, a transcript of what was written ("\n" for each line end), what the console
// device sent to standard output, and keys from a script.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "support/channels/console_device.h"
#include "support/run/program_end.h"

namespace lotwright::testing {

class FakeConsoleDevice : public ConsoleDevice {
 public:
  void type(std::string_view characters) {
    keys.insert(keys.end(), characters.begin(), characters.end());
  }

  void write_character(char c) override {
    if (column == 81) end_screen_line();
    transcript += c;
    ++column;
  }
  void end_screen_line() override {
    transcript += '\n';
    column = 1;
  }
  void write_standard_output(std::string_view characters) override {
    standard_output += characters;
  }
  int cursor_column() const override { return column; }
  std::optional<char> wait_character() override {
    ++waits;
    if (keys.empty()) return std::nullopt;
    const char c = keys.front();
    keys.pop_front();
    return c;
  }
  [[noreturn]] void end_by_break() override {
    transcript += "*Break*";
    end_program();
  }

  std::string transcript;
  std::string standard_output;
  int column = 1;
  std::deque<char> keys;
  int waits = 0;
};

}  // namespace lotwright::testing
