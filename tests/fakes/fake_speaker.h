// A speaker for tests: it records the tones it was asked to sound.
#pragma once

#include <chrono>
#include <vector>

#include "host/speaker.h"

namespace lotwright::testing {

class FakeSpeaker : public host::Speaker {
 public:
  struct Tone {
    int frequency_hz;
    std::chrono::milliseconds duration;
  };

  void start_tone(int frequency_hz, std::chrono::milliseconds duration) override {
    tones.push_back({frequency_hz, duration});
  }
  void stop_tone() override { ++stops; }

  std::vector<Tone> tones;
  int stops = 0;
};

}  // namespace lotwright::testing
