#include "host/terminal/posix_speaker.h"

#include <sys/ioctl.h>

#include <algorithm>

#ifdef __linux__
#include <linux/kd.h>
#endif

namespace lotwright::host {

namespace {

#ifdef __linux__
// The tone generator's input clock in Hz: the period is this divided by the frequency.
constexpr long timer_hz = 1193180;
// The console's tone request holds the duration in 16 bits of milliseconds.
constexpr long longest_tone_ms = 0xffff;
#endif

bool is_virtual_console(int fd) {
#ifdef __linux__
  char keyboard_type = 0;
  return fd >= 0 && ::ioctl(fd, KDGKBTYPE, &keyboard_type) == 0;
#else
  (void)fd;
  return false;
#endif
}

}  // namespace

PosixSpeaker::PosixSpeaker(PosixTerminal& terminal) : terminal_(terminal) {
  if (is_virtual_console(terminal.screen_fd())) console_fd_ = terminal.screen_fd();
}

void PosixSpeaker::start_tone(int frequency_hz, std::chrono::milliseconds duration) {
  if (frequency_hz <= 0 || duration.count() <= 0) return;
#ifdef __linux__
  if (console_fd_ >= 0) {
    const long period = std::clamp(timer_hz / frequency_hz, 1L, 0xffffL);
    const long ms = std::min<long>(static_cast<long>(duration.count()), longest_tone_ms);
    const unsigned long request =
        (static_cast<unsigned long>(ms) << 16) | static_cast<unsigned long>(period);
    if (::ioctl(console_fd_, KDMKTONE, request) == 0) return;
    // Refused (not this process's console): the bell stands in for the tone.
  }
#endif
  terminal_.ring_bell();
}

void PosixSpeaker::stop_tone() {
#ifdef __linux__
  // A tone request of zero length silences the console's tone.
  if (console_fd_ >= 0) ::ioctl(console_fd_, KDMKTONE, 0UL);
#endif
}

}  // namespace lotwright::host
