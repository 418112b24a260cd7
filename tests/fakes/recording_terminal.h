// A fake terminal that also keeps every frame it was shown and the steady time of every
// bell, for tests that follow a dialogue step by step (cursor shapes, bells after tones).
#pragma once

#include <vector>

#include "fakes/fake_clock.h"
#include "fakes/fake_terminal.h"

namespace lotwright::testing {

class RecordingTerminal : public FakeTerminal {
 public:
  explicit RecordingTerminal(FakeClock& clock, bool input_is_terminal = true,
                             bool output_is_terminal = true)
      : FakeTerminal(input_is_terminal, output_is_terminal), clock_(clock) {
    link_clock(clock);
  }

  void show(const host::ScreenFrame& frame) override {
    FakeTerminal::show(frame);
    frames.push_back(frame);
  }
  void ring_bell() override {
    FakeTerminal::ring_bell();
    bell_times.push_back(clock_.steady_now());
  }

  std::vector<host::ScreenFrame> frames;
  std::vector<host::Clock::SteadyTime> bell_times;

 private:
  FakeClock& clock_;
};

}  // namespace lotwright::testing
