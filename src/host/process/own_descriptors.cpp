#include "host/process/own_descriptors.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace lotwright::host {
namespace {

struct OwnDescriptor {
  int fd;
  dev_t device;
  ino_t inode;
};

std::vector<OwnDescriptor>& own_descriptors() {
  static std::vector<OwnDescriptor> descriptors;
  return descriptors;
}

// The device number of the terminal behind `fd`, whichever name opened it: /dev/tty is a
// device of its own that leads to the process's controlling terminal, which the system
// tells (TIOCGDEV); the device's own number where it does not.
std::optional<dev_t> terminal_device(int fd, const struct stat& status) {
  if (::isatty(fd) != 1) return std::nullopt;
  unsigned int device = 0;
  if (::ioctl(fd, TIOCGDEV, &device) == 0) return static_cast<dev_t>(device);
  return status.st_rdev;
}

std::optional<dev_t>& keyboard_terminal() {
  static std::optional<dev_t> device;
  return device;
}

}  // namespace

void hold_own_descriptor(int fd) {
  struct stat held {};
  // A descriptor whose file cannot be told is no file a name could reach.
  if (::fstat(fd, &held) != 0) return;
  own_descriptors().push_back({fd, held.st_dev, held.st_ino});
}

void release_own_descriptor(int fd) {
  std::erase_if(own_descriptors(), [fd](const OwnDescriptor& own) { return own.fd == fd; });
}

void hold_keyboard_terminal(int fd) {
  struct stat status {};
  if (::fstat(fd, &status) == 0) keyboard_terminal() = terminal_device(fd, status);
}

void release_keyboard_terminal() {
  keyboard_terminal().reset();
}

bool reaches_own_descriptor(int fd, const struct stat& opened) {
  if (S_ISCHR(opened.st_mode)) {
    return keyboard_terminal() && terminal_device(fd, opened) == keyboard_terminal();
  }
  return std::ranges::any_of(own_descriptors(), [&](const OwnDescriptor& own) {
    return own.fd != fd && own.device == opened.st_dev && own.inode == opened.st_ino;
  });
}

}  // namespace lotwright::host
