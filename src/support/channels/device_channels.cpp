#include "support/channels/device_channels.h"

#include <algorithm>
#include <string>

#include "support/channels/line_reader.h"
#include "support/run/run_failure.h"

namespace lotwright {
namespace {

// The screen is as wide as the console.
constexpr int screen_width = 80;

class Keyboard : public InputChannel, private BlockSource {
 public:
  explicit Keyboard(ConsoleDevice& console)
      : console_(console),
        reader_(*this, 1, LineRules{.sub_ends_text = false, .line_ends = LineEnds::keyboard}) {}

  bool at_end() override { throw RunFailure(FailureNumber::illegal_function_call); }
  void read_line(std::string& line) override { reader_.read_line(line); }
  void close() override {}

 private:
  // Keys without a character code arrive as NUL, which the line drops.
  std::size_t read_block(char* into, std::size_t) override {
    const auto key = console_.wait_character();
    if (!key) return 0;
    *into = *key;
    return 1;
  }

  ConsoleDevice& console_;
  LineReader reader_;
};

class Screen : public OutputChannel {
 public:
  explicit Screen(ConsoleDevice& console) : console_(console) {}

  // The console's cursor, 1 to 81, stands after the characters of its row.
  int column() const override { return console_.cursor_column() - 1; }
  int width() const override { return screen_width; }
  void write(std::string_view text) override {
    for (const char c : text) {
      if (c == '\r') {
        console_.end_screen_line();
      } else {
        console_.write_character(c);
      }
    }
  }
  void end_line() override { console_.end_screen_line(); }
  void finish() override {}
  void close() override {}

 private:
  ConsoleDevice& console_;
};

// The column and the width are the channel's own: the console's cursor never decides where
// this channel's lines break.
class ConsoleOutput : public OutputChannel {
 public:
  explicit ConsoleOutput(ConsoleDevice& console) : console_(console) {}

  int column() const override { return column_.column(); }
  int width() const override { return unlimited_width; }
  void write(std::string_view text) override {
    column_.count(text);
    std::string bytes(text);
    std::erase(bytes, '\xFF');  // the character 255 is never written
    if (!bytes.empty()) console_.write_standard_output(bytes);
  }
  void end_line() override { write("\r\n"); }
  void finish() override {}
  void close() override {}

 private:
  ConsoleDevice& console_;
  ColumnCount column_;
};

}  // namespace

std::unique_ptr<InputChannel> open_keyboard(ConsoleDevice& console) {
  return std::make_unique<Keyboard>(console);
}

std::unique_ptr<OutputChannel> open_screen(ConsoleDevice& console) {
  return std::make_unique<Screen>(console);
}

std::unique_ptr<OutputChannel> open_console_output(ConsoleDevice& console) {
  return std::make_unique<ConsoleOutput>(console);
}

}  // namespace lotwright
