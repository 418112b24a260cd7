// The real speaker: on a Linux virtual console the console's own tone generator, elsewhere
// one bell on the terminal, and silence without a terminal. The console does the timing;
// a tone here only starts (the virtual console ends it by itself after its duration).
#pragma once

#include <chrono>

#include "host/speaker.h"
#include "host/terminal/posix_terminal.h"

namespace lotwright::host {

class PosixSpeaker : public Speaker {
 public:
  // The tone goes to the terminal's screen, which must outlive the speaker.
  explicit PosixSpeaker(PosixTerminal& terminal);

  void start_tone(int frequency_hz, std::chrono::milliseconds duration) override;
  void stop_tone() override;

  // Whether the screen is a Linux virtual console that can sound tones.
  bool plays_tones() const { return console_fd_ >= 0; }

 private:
  PosixTerminal& terminal_;
  int console_fd_ = -1;  // the screen, when it is a virtual console
};

}  // namespace lotwright::host
