// A terminal for tests: keys and events come from a script; frames, bells, standard output
// and standard error are recorded. Linked to a FakeClock, a wait that times out moves the
// clock on.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "fakes/fake_clock.h"
#include "host/terminal.h"

namespace lotwright::testing {

class FakeTerminal : public host::Terminal {
 public:
  explicit FakeTerminal(bool input_is_terminal = true, bool output_is_terminal = true)
      : input_is_terminal_(input_is_terminal), output_is_terminal_(output_is_terminal) {}

  // Script: characters (each byte one character key), keys without a character code,
  // a break, or the end of a redirected input.
  void type(std::string_view characters) {
    for (const char c : characters) {
      events.push_back(
          {host::InputStatus::key, host::Key::of_character(static_cast<std::uint8_t>(c))});
    }
  }
  void press(std::uint8_t scan_code) {
    events.push_back({host::InputStatus::key, host::Key::of_scan_code(scan_code)});
  }
  void press_break() { events.push_back({host::InputStatus::interrupted, {}}); }
  void end_input() { events.push_back({host::InputStatus::end_of_input, {}}); }
  // Waits in which no key comes: each lets its whole timeout pass on a linked clock.
  void idle(int waits) {
    for (int i = 0; i < waits; ++i) events.push_back({host::InputStatus::timed_out, {}});
  }
  void link_clock(FakeClock& clock) { clock_ = &clock; }

  bool input_is_terminal() const override { return input_is_terminal_; }
  bool output_is_terminal() const override { return output_is_terminal_; }

  void show(const host::ScreenFrame& frame) override {
    last_frame = frame;
    ++frames_shown;
  }
  // Counted among the frames shown, and on its own.
  void show_whole(const host::ScreenFrame& frame) override {
    ++whole_frames_shown;
    show(frame);
  }
  void ring_bell() override { ++bells; }

  host::InputEvent read_key(std::optional<std::chrono::milliseconds> timeout) override {
    if (!events.empty()) {
      const auto event = events.front();
      events.pop_front();
      if (event.status == host::InputStatus::timed_out && timeout && clock_ != nullptr) {
        clock_->advance(*timeout);
      }
      return event;
    }
    // A script that has run out behaves like a redirected input at its end, so that a
    // test that forgets a key ends instead of waiting forever.
    if (!timeout) return {host::InputStatus::end_of_input, {}};
    if (clock_ != nullptr) clock_->advance(*timeout);
    return {host::InputStatus::timed_out, {}};
  }
  void discard_typeahead() override {
    if (input_is_terminal_) {
      discarded += static_cast<int>(events.size());
      events.clear();
    }
  }
  void write_standard_output(std::string_view bytes) override { standard_output += bytes; }
  void write_standard_error(std::string_view bytes) override { standard_error += bytes; }

  std::deque<host::InputEvent> events;
  host::ScreenFrame last_frame;
  int frames_shown = 0;
  int whole_frames_shown = 0;
  int bells = 0;
  int discarded = 0;
  std::string standard_output;
  std::string standard_error;

 private:
  bool input_is_terminal_;
  bool output_is_terminal_;
  FakeClock* clock_ = nullptr;
};

}  // namespace lotwright::testing
