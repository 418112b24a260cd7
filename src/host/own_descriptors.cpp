#include "host/own_descriptors.h"

#include <sys/stat.h>

#include <algorithm>
#include <vector>

namespace lotwright::host {
namespace {

std::vector<int>& own_descriptors() {
  static std::vector<int> descriptors;
  return descriptors;
}

}  // namespace

void hold_own_descriptor(int fd) {
  own_descriptors().push_back(fd);
}

void release_own_descriptor(int fd) {
  auto& descriptors = own_descriptors();
  descriptors.erase(std::remove(descriptors.begin(), descriptors.end(), fd), descriptors.end());
}

bool reaches_own_descriptor(int fd) {
  struct stat opened {};
  if (::fstat(fd, &opened) != 0 || S_ISCHR(opened.st_mode)) return false;
  return std::ranges::any_of(own_descriptors(), [&](int own) {
    struct stat held {};
    return own != fd && ::fstat(own, &held) == 0 && held.st_dev == opened.st_dev &&
           held.st_ino == opened.st_ino;
  });
}

}  // namespace lotwright::host
