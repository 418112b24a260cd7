// A wait on a device or pipe that is not ready (a named pipe with nobody at its other end,
// a terminal without a line typed), during which the keyboard is watched as an answer
// watches it: Ctrl-C, or a break (SIGINT, which stands for Ctrl-Break), ends the wait, and
// so does the end of a redirected standard input, after which no key could ever end it.
// Other keys typed meanwhile wait for the answers that take them.
#pragma once

#include <chrono>
#include <optional>

namespace lotwright::host {

enum class DeviceWaitOutcome {
  ready,           // the descriptor is ready for what was asked
  timed_out,       // the time given passed first
  broken,          // Ctrl-C or a break
  keyboard_ended,  // a redirected standard input has ended, every key of it taken
};

class DeviceWait {
 public:
  virtual ~DeviceWait() = default;
  // Waits until `fd` is ready for `events` (POLLIN, POLLOUT; a hang-up counts as ready)
  // or `timeout` passes; with `fd` -1 there is only the timeout to wait for.
  virtual DeviceWaitOutcome wait_for_device(int fd, short events,
                                            std::optional<std::chrono::milliseconds> timeout) = 0;
};

}  // namespace lotwright::host
