#include "host/process/temporary_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>

namespace lotwright::host::temporary_files {
namespace {

// A place is free while its folder is -1. Its name is written before its folder is set,
// and a signal handler, which runs on the program's one thread between two of its steps,
// reads the name only once it sees the folder.
struct Place {
  std::atomic<int> folder_fd{-1};
  char name[longest_name + 1] = {};
};

std::array<Place, most_held> places;

static_assert(std::atomic<int>::is_always_lock_free, "read from a signal handler");

}  // namespace

int hold(int folder_fd, std::string_view name) noexcept {
  if (name.empty() || name.size() > longest_name) return -1;
  // Once per process: an exit that skips the destruction of a file's owner removes it too.
  static const bool removes_at_exit = std::atexit(remove_all) == 0;
  (void)removes_at_exit;
  for (int index = 0; index < most_held; ++index) {
    Place& place = places[static_cast<std::size_t>(index)];
    if (place.folder_fd.load() != -1) continue;
    std::memcpy(place.name, name.data(), name.size());
    place.name[name.size()] = '\0';
    place.folder_fd.store(folder_fd);
    return index;
  }
  return -1;
}

void release(int place) noexcept {
  if (place >= 0 && place < most_held) places[static_cast<std::size_t>(place)].folder_fd.store(-1);
}

void remove_all() noexcept {
  for (Place& place : places) {
    const int folder_fd = place.folder_fd.exchange(-1);
    if (folder_fd != -1) ::unlinkat(folder_fd, place.name, 0);
  }
}

}  // namespace lotwright::host::temporary_files
