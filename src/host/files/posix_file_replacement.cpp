#include "host/files/posix_file_replacement.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

#include "host/files/system_errors.h"
#include "host/process/own_descriptors.h"
#include "host/process/signal_endings.h"
#include "host/process/temporary_files.h"
#include "host/process/write_signals.h"

namespace lotwright::host {
namespace {

// Links followed from one name before the chain counts as a loop, as the system counts.
constexpr int most_links = 40;
// New names tried before giving up, should other files hold them.
constexpr int temporary_name_tries = 100;
// What follows the file's name in the temporary one: ".new-" and 16 hexadecimal digits.
constexpr std::size_t temporary_suffix_length = 21;

ReplacementResult refused(HostError error, int system_error) {
  return {error, std::strerror(system_error)};
}

ReplacementResult refused_as_opened(int system_error) {
  return refused(open_error_of(system_error), system_error);
}

// No signal is handled from the creation of the temporary file to its hold, or from its
// rename to its release: a handler would leave a file behind, or remove one not ours.
class SignalsBlocked {
 public:
  SignalsBlocked() {
    sigset_t all;
    sigfillset(&all);
    ::sigprocmask(SIG_BLOCK, &all, &before_);
  }
  ~SignalsBlocked() { ::sigprocmask(SIG_SETMASK, &before_, nullptr); }
  SignalsBlocked(const SignalsBlocked&) = delete;
  SignalsBlocked& operator=(const SignalsBlocked&) = delete;

 private:
  sigset_t before_;
};

// An open descriptor of a folder, closed with its owner.
class Folder {
 public:
  Folder() = default;
  explicit Folder(int fd) : fd_(fd) {}
  ~Folder() {
    if (fd_ >= 0) ::close(fd_);
  }
  Folder(Folder&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  Folder& operator=(Folder&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
};

// Where the new contents go: a name in a folder, and the file there now, if any.
struct Target {
  Folder folder;
  std::string folder_path;
  std::string name;
  std::optional<struct stat> existing;
};

// The folder part and the last name of a path: "a/b" gives "a" and "b", "b" gives "." and
// "b", "/b" gives "/" and "b".
void split_path(const std::string& path, std::string& folder, std::string& name) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) {
    folder = ".";
    name = path;
    return;
  }
  folder = slash == 0 ? "/" : path.substr(0, slash);
  name = path.substr(slash + 1);
}

ReplacementResult open_folder(const std::string& path, Folder& folder) {
  const int fd = ::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) return refused(HostError::missing_directory, error);
    return refused_as_opened(error);
  }
  folder = Folder(fd);
  return {};
}

// The target of the link `name` in the folder, as a path from the current directory.
ReplacementResult follow_link(const Target& link, std::string& path) {
  char leads_to[PATH_MAX];
  const ssize_t length =
      ::readlinkat(link.folder.fd(), link.name.c_str(), leads_to, sizeof leads_to);
  if (length < 0) return refused_as_opened(errno);
  if (static_cast<std::size_t>(length) == sizeof leads_to) return refused_as_opened(ENAMETOOLONG);
  const std::string_view text(leads_to, static_cast<std::size_t>(length));
  path = text.starts_with('/') ? std::string(text) : link.folder_path + "/" + std::string(text);
  return {};
}

// The file that `path` names, through every link.
ReplacementResult find_target(std::string path, Target& target) {
  for (int links = 0;; ++links) {
    if (links > most_links) return refused_as_opened(ELOOP);
    split_path(path, target.folder_path, target.name);
    if (target.name.empty() || target.name == "." || target.name == "..") {
      return refused(HostError::is_directory, EISDIR);
    }
    if (auto opened = open_folder(target.folder_path, target.folder); !opened.succeeded()) {
      return opened;
    }
    struct stat found {};
    if (::fstatat(target.folder.fd(), target.name.c_str(), &found, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT) return {};  // a new file
      return refused_as_opened(errno);
    }
    if (S_ISLNK(found.st_mode)) {
      if (auto followed = follow_link(target, path); !followed.succeeded()) return followed;
      continue;
    }
    if (S_ISDIR(found.st_mode)) return refused(HostError::is_directory, EISDIR);
    if (!S_ISREG(found.st_mode)) return {HostError::not_a_file, "Not a regular file"};
    // Replacing the file must not do what writing it could not.
    if (::faccessat(target.folder.fd(), target.name.c_str(), W_OK, AT_EACCESS) != 0) {
      return refused_as_opened(errno);
    }
    target.existing = found;
    return {};
  }
}

// The longest name the folder's file system takes, in bytes.
std::size_t longest_name_in(int folder_fd) {
  const long limit = ::fpathconf(folder_fd, _PC_NAME_MAX);
  if (limit <= 0 || static_cast<std::size_t>(limit) > temporary_files::longest_name) {
    return temporary_files::longest_name;
  }
  return static_cast<std::size_t>(limit);
}

std::uint64_t random_number() {
  std::uint64_t value = 0;
  if (::getrandom(&value, sizeof value, GRND_NONBLOCK) == sizeof value) return value;
  // Without the system's randomness: the time and the process, mixed (splitmix64).
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  value = static_cast<std::uint64_t>(now.tv_nsec) ^ (static_cast<std::uint64_t>(now.tv_sec) << 30) ^
          (static_cast<std::uint64_t>(::getpid()) << 48);
  value += 0x9e3779b97f4a7c15ULL;
  value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9ULL;
  value = (value ^ (value >> 27)) * 0x94d049bb133111ebULL;
  return value ^ (value >> 31);
}

// ".NAME.new-" and the number in hexadecimal, at most `longest` bytes: NAME is cut short
// where it must be, before a byte that continues a UTF-8 character rather than inside it.
std::string temporary_name(std::string_view name, std::size_t longest, std::uint64_t number) {
  char suffix[temporary_suffix_length + 1];
  std::snprintf(suffix, sizeof suffix, ".new-%016llx", static_cast<unsigned long long>(number));
  const std::size_t room =
      longest > 1 + temporary_suffix_length ? longest - 1 - temporary_suffix_length : 0;
  std::size_t kept = std::min(name.size(), room);
  while (kept > 0 && kept < name.size() &&
         (static_cast<unsigned char>(name[kept]) & 0xC0) == 0x80) {
    --kept;
  }
  return "." + std::string(name.substr(0, kept)) + suffix;
}

class PosixReplacement : public FileReplacement {
 public:
  explicit PosixReplacement(Target target) : target_(std::move(target)) {}
  ~PosixReplacement() override {
    if (file_fd_ >= 0) give_up();
  }
  PosixReplacement(const PosixReplacement&) = delete;
  PosixReplacement& operator=(const PosixReplacement&) = delete;

  // Creates the temporary file under a new name.
  ReplacementResult create() {
    const std::size_t longest = longest_name_in(target_.folder.fd());
    // Only the owner may look at the contents until they are the file's; a new file takes
    // the ordinary permissions of one, as the system gives them.
    const mode_t mode = target_.existing ? 0600 : 0666;
    for (int attempt = 0; attempt < temporary_name_tries; ++attempt) {
      temporary_ = temporary_name(target_.name, longest, random_number());
      const SignalsBlocked blocked;
      place_ = temporary_files::hold(target_.folder.fd(), temporary_);
      if (place_ < 0) return refused(HostError::no_free_handle, EMFILE);
      file_fd_ = ::openat(target_.folder.fd(), temporary_.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
      if (file_fd_ >= 0) {
        hold_own_descriptor(file_fd_);
        return {};
      }
      const int error = errno;
      temporary_files::release(place_);
      if (error != EEXIST) return refused_as_opened(error);
    }
    return refused_as_opened(EEXIST);
  }

  std::optional<FileIdentity> replaced_file() const override {
    if (!target_.existing) return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(target_.existing->st_dev),
                        static_cast<std::uint64_t>(target_.existing->st_ino)};
  }

  ReplacementResult write(std::string_view bytes) override {
    if (file_fd_ < 0) return outcome_;
    while (!bytes.empty()) {
      // The file-size limit refuses the write (EFBIG) rather than ending the program.
      const ssize_t put = write_signals::reported_write(file_fd_, bytes.data(), bytes.size());
      if (put < 0) {
        if (errno == EINTR) continue;
        return give_up(transfer_error_of(errno, false), errno);
      }
      // A write that takes nothing and says nothing: the medium is full.
      if (put == 0) return give_up(HostError::no_space, ENOSPC);
      bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    return {};
  }

  ReplacementResult commit() override {
    if (file_fd_ < 0) return outcome_;
    if (target_.existing) {
      // The owner first: a change of owner takes away the set-user-ID and set-group-ID bits.
      const struct stat& old = *target_.existing;
      if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
        [[maybe_unused]] const int ignored = ::fchown(file_fd_, old.st_uid, old.st_gid);
      }
      if (::fchmod(file_fd_, old.st_mode & 07777) != 0) {
        return give_up(transfer_error_of(errno, false), errno);
      }
    }
    // On the disk before the rename, so that a crash leaves the old file or the whole new
    // one. A file system that cannot sync has nothing to write out.
    if (::fsync(file_fd_) != 0 && errno != EINVAL && errno != EROFS) {
      return give_up(transfer_error_of(errno, false), errno);
    }
    release_own_descriptor(file_fd_);
    const int fd = file_fd_;
    file_fd_ = -1;
    // A file system that writes at the close reports its refusal there.
    if (::close(fd) != 0 && errno != EINTR)
      return remove_temporary(transfer_error_of(errno, false), errno);
    const SignalsBlocked blocked;
    if (::renameat(target_.folder.fd(), temporary_.c_str(), target_.folder.fd(),
                   target_.name.c_str()) != 0) {
      return remove_temporary(open_error_of(errno), errno);
    }
    temporary_files::release(place_);
    // Nothing more to write or commit: the file is in place.
    outcome_ = refused(HostError::other, EBADF);
    return {};
  }

 private:
  // The replacement given up: the temporary file closed and removed, the refusal kept for
  // every later step.
  ReplacementResult give_up(HostError error = HostError::other, int system_error = ECANCELED) {
    release_own_descriptor(file_fd_);
    ::close(file_fd_);
    file_fd_ = -1;
    return remove_temporary(error, system_error);
  }
  ReplacementResult remove_temporary(HostError error, int system_error) {
    ::unlinkat(target_.folder.fd(), temporary_.c_str(), 0);
    temporary_files::release(place_);
    outcome_ = refused(error, system_error);
    return outcome_;
  }

  Target target_;
  std::string temporary_;
  int place_ = -1;    // in temporary_files
  int file_fd_ = -1;  // the temporary file, open until the commit or the giving up
  ReplacementResult outcome_;
};

}  // namespace

StartedReplacement PosixFileReplacer::begin(const std::string& path) {
  Target target;
  if (auto found = find_target(path, target); !found.succeeded()) return {nullptr, found};
  // A signal that ends the program while the file is written removes it.
  signal_endings::cover_default_endings();
  auto replacement = std::make_unique<PosixReplacement>(std::move(target));
  if (auto created = replacement->create(); !created.succeeded()) return {nullptr, created};
  return {std::move(replacement), {}};
}

}  // namespace lotwright::host
