#include "host/files/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "host/files/system_errors.h"
#include "host/process/own_descriptors.h"
#include "host/process/write_signals.h"

namespace lotwright::host {
namespace {

// The directory part of an absolute path: "/a/b" gives "/a", "/a" gives "/".
std::string parent_of(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool is_directory(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A stream rather than a disk file: it takes and gives bytes as they come.
bool is_stream(mode_t mode) {
  return S_ISCHR(mode) || S_ISFIFO(mode) || S_ISSOCK(mode);
}

HostError open_path_error_of(int error, const std::string& path) {
  // The host says the same for a missing file and a missing directory above it.
  if (error == ENOENT && !is_directory(parent_of(path))) return HostError::missing_directory;
  return open_error_of(error);
}

// A script read as standard input, named as a destination, would be overwritten by the
// report and the rest of the answers lost, or, piped in, take the report among them (and
// once the pipe is full, leave the program waiting on itself): it counts as a file the
// program holds. A device as standard input (/dev/null) may be written all the same.
bool is_standard_input_script(const struct stat& opened) {
  struct stat input {};
  return (S_ISREG(opened.st_mode) || S_ISFIFO(opened.st_mode)) &&
         ::fstat(STDIN_FILENO, &input) == 0 && input.st_dev == opened.st_dev &&
         input.st_ino == opened.st_ino;
}

bool handle_is_device(int fd) {
  struct stat info {};
  return ::fstat(fd, &info) == 0 && is_stream(info.st_mode);
}

bool is_fifo(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

// A named pipe that no writer has opened yet reads as ended; it has ended only when a
// writer came and went, which the system shows as a hang-up with nothing left to read.
bool pipe_awaits_writer(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISFIFO(info.st_mode)) return false;
  pollfd looked{fd, POLLIN, 0};
  return ::poll(&looked, 1, 0) < 1 || looked.revents != POLLHUP;
}

HostError wait_error_of(DeviceWaitOutcome outcome) {
  switch (outcome) {
    case DeviceWaitOutcome::broken:
      return HostError::break_requested;
    case DeviceWaitOutcome::keyboard_ended:
      return HostError::keyboard_ended;
    case DeviceWaitOutcome::ready:
    case DeviceWaitOutcome::timed_out:
      break;
  }
  return HostError::none;
}

}  // namespace

DeviceWaitOutcome PosixFileSystem::wait_for(int fd, short events,
                                            std::optional<std::chrono::milliseconds> timeout) {
  if (keyboard_ != nullptr) return keyboard_->wait_for_device(fd, events, timeout);
  pollfd looked{fd, events, 0};
  int ready = -1;
  do {
    ready = ::poll(&looked, 1, timeout ? static_cast<int>(timeout->count()) : -1);
  } while (ready < 0 && errno == EINTR);
  return ready == 0 ? DeviceWaitOutcome::timed_out : DeviceWaitOutcome::ready;
}

OpenResult PosixFileSystem::open_path(const std::string& path, int flags) {
  int fd = -1;
  for (;;) {
    fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd >= 0) break;
    if (errno == EINTR) continue;
    // A writer that does not wait for the reader of a named pipe is refused until one
    // comes: a wait until it is tried again.
    if (errno == ENXIO && (flags & O_ACCMODE) == O_WRONLY && is_fifo(path)) {
      const HostError ended = wait_error_of(wait_for(-1, 0, reader_look_interval));
      if (ended != HostError::none) return {ended, {}, false};
      continue;
    }
    return {open_path_error_of(errno, path), {}, false};
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    const int error = errno;
    ::close(fd);
    return {device_error_of(error), {}, false};
  }
  // Linux opens a directory for reading; a channel cannot read one.
  if (S_ISDIR(info.st_mode)) {
    ::close(fd);
    return {HostError::is_directory, {}, false};
  }
  if (reaches_own_descriptor(fd, info) ||
      ((flags & O_ACCMODE) != O_RDONLY && is_standard_input_script(info))) {
    ::close(fd);
    return {HostError::own_descriptor, {}, false};
  }
  const bool stream = is_stream(info.st_mode);
  // Only a device or pipe is waited for; a disk file is read and written as it comes.
  if (!stream) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // A pipe read or written through a channel is the program's own while it is open; a
  // disk file is the channels' to tell apart, and a character device may be opened again.
  if (S_ISFIFO(info.st_mode)) hold_own_descriptor(fd);
  std::optional<FileIdentity> identity;
  if (!stream) {
    identity = FileIdentity{static_cast<std::uint64_t>(info.st_dev),
                            static_cast<std::uint64_t>(info.st_ino)};
  }
  return {HostError::none, FileHandle{fd}, stream, identity};
}

std::optional<std::string> PosixFileSystem::current_directory() {
  char usual[PATH_MAX];
  if (::getcwd(usual, sizeof usual) != nullptr) return std::string(usual);
  if (errno != ERANGE) return std::nullopt;
  // Deeper than PATH_MAX: the C library finds the room.
  std::unique_ptr<char, decltype(&std::free)> path(::getcwd(nullptr, 0), &std::free);
  if (!path) return std::nullopt;
  return std::string(path.get());
}

bool PosixFileSystem::has_entry(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) == 0) return true;
  // A name we may not look at still exists; only "no such name" says it does not.
  return errno != ENOENT && errno != ENOTDIR;
}

std::vector<std::string> PosixFileSystem::directory_entries(const std::string& directory) {
  std::vector<std::string> names;
  struct CloseDirectory {
    void operator()(DIR* dir) const { ::closedir(dir); }
  };
  std::unique_ptr<DIR, CloseDirectory> dir(::opendir(directory.c_str()));
  if (!dir) return names;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view name(entry->d_name);
    if (name != "." && name != "..") names.emplace_back(name);
  }
  return names;
}

OpenResult PosixFileSystem::open_for_reading(const std::string& path) {
  return open_path(path, O_RDONLY);
}

OpenResult PosixFileSystem::open_for_writing(const std::string& path) {
  return open_path(path, O_WRONLY);
}

HostError PosixFileSystem::create_file(const std::string& path) {
  int fd = -1;
  do {
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    // Another program made it first: it exists now, which is all that was asked.
    if (errno == EEXIST) return HostError::none;
    return open_path_error_of(errno, path);
  }
  ::close(fd);
  return HostError::none;
}

TransferResult PosixFileSystem::read(FileHandle file, char* into, std::size_t capacity) {
  for (;;) {
    const ssize_t got = ::read(file.id, into, capacity);
    if (got > 0 || (got == 0 && !pipe_awaits_writer(file.id))) {
      return {static_cast<std::size_t>(got), HostError::none};
    }
    if (got < 0 && errno == EINTR) continue;
    const bool device = handle_is_device(file.id);
    if (got < 0 && !(device && (errno == EAGAIN || errno == EWOULDBLOCK))) {
      return {0, transfer_error_of(errno, device)};
    }
    if (const HostError ended = wait_error_of(wait_for(file.id, POLLIN, std::nullopt));
        ended != HostError::none) {
      return {0, ended};
    }
  }
}

TransferResult PosixFileSystem::write(FileHandle file, const char* bytes, std::size_t size) {
  // A pipe without a reader and the file-size limit refuse the write (EPIPE, EFBIG).
  std::size_t done = 0;
  while (done < size) {
    const ssize_t put = write_signals::reported_write(file.id, bytes + done, size - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      const bool device = handle_is_device(file.id);
      if (device && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        if (const HostError ended = wait_error_of(wait_for(file.id, POLLOUT, std::nullopt));
            ended != HostError::none) {
          return {done, ended};
        }
        continue;
      }
      return {done, transfer_error_of(errno, device)};
    }
    // A write that takes nothing and says nothing: the medium is full.
    if (put == 0) return {done, HostError::no_space};
    done += static_cast<std::size_t>(put);
  }
  return {done, HostError::none};
}

HostError PosixFileSystem::truncate(FileHandle file) {
  if (::ftruncate(file.id, 0) != 0) return transfer_error_of(errno, false);
  if (::lseek(file.id, 0, SEEK_SET) < 0) return transfer_error_of(errno, false);
  return HostError::none;
}

HostError PosixFileSystem::close(FileHandle file) {
  release_own_descriptor(file.id);
  // The descriptor is released even when close reports an error; it must not be retried.
  if (::close(file.id) == 0 || errno == EINTR) return HostError::none;
  return transfer_error_of(errno, false);
}

}  // namespace lotwright::host
