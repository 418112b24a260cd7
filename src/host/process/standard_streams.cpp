#include "host/process/standard_streams.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace lotwright::host {
namespace {

// Which of descriptors 0, 1 and 2 are closed: one look at all three, where a closed one
// answers POLLNVAL; a stream at a time should that look fail.
std::array<bool, 3> closed_standard_streams() noexcept {
  std::array<pollfd, 3> streams{
      {{STDIN_FILENO, 0, 0}, {STDOUT_FILENO, 0, 0}, {STDERR_FILENO, 0, 0}}};
  std::array<bool, 3> closed{};
  int looked = -1;
  do {
    looked = ::poll(streams.data(), streams.size(), 0);
  } while (looked < 0 && errno == EINTR);
  for (std::size_t i = 0; i < streams.size(); ++i) {
    closed[i] = looked >= 0 ? (streams[i].revents & POLLNVAL) != 0
                            : ::fcntl(streams[i].fd, F_GETFD) == -1 && errno == EBADF;
  }
  return closed;
}

}  // namespace

bool open_missing_standard_streams() noexcept {
  const std::array<bool, 3> closed = closed_standard_streams();
  for (int stream = STDIN_FILENO; stream <= STDERR_FILENO; ++stream) {
    if (!closed[static_cast<std::size_t>(stream)]) continue;
    // Every lower number is open by now, so the open takes this one. Not close-on-exec: a
    // standard stream is handed on like any other.
    int opened = -1;
    do {
      opened = ::open("/dev/null", stream == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    } while (opened < 0 && errno == EINTR);
    if (opened < 0) return false;
  }
  return true;
}

}  // namespace lotwright::host
