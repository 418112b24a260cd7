// The speaker: a tone that sounds in the background. The console decides when a tone
// may start and how long it lasts; the speaker only makes (or fakes) the sound.
#pragma once

#include <chrono>

namespace lotwright::host {

class Speaker {
 public:
  virtual ~Speaker() = default;
  virtual void start_tone(int frequency_hz, std::chrono::milliseconds duration) = 0;
  virtual void stop_tone() = 0;
};

}  // namespace lotwright::host
