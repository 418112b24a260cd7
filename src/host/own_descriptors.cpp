/*
 * Keeps one process-wide list of held descriptors with their device and inode, and matches newly
 * opened files against it. Release comes before close, because the system may reuse the number at
 * once.
 */
#include "host/own_descriptors.h"

#include <algorithm>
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

}  // namespace

void hold_own_descriptor(int fd) {
  struct stat held {};
  // A descriptor whose file cannot be told is no file a name could reach.
  if (::fstat(fd, &held) != 0) return;
  own_descriptors().push_back({fd, held.st_dev, held.st_ino});
}

void release_own_descriptor(int fd) {
  // A number that was never held changes nothing here.
  std::erase_if(own_descriptors(), [fd](const OwnDescriptor& own) { return own.fd == fd; });
}

bool reaches_own_descriptor(int fd, const struct stat& opened) {
  if (S_ISCHR(opened.st_mode)) return false;
  return std::ranges::any_of(own_descriptors(), [&](const OwnDescriptor& own) {
    // Inode numbers repeat across file systems, so the device must match too.
    return own.fd != fd && own.device == opened.st_dev && own.inode == opened.st_ino;
  });
}

}  // namespace lotwright::host
