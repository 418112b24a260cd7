// A file system in memory for tests: files, directories and devices by absolute path, and
// every refusal the host can give, injected per path and per operation. It records the
// size of every block read and written, and the handles still open.
#pragma once

#include <algorithm>
#include <cstddef>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/file_system.h"

namespace lotwright::testing {

class FakeFileSystem : public host::FileSystem {
 public:
  enum class Type { file, directory, device };

  struct Entry {
    Type type = Type::file;
    std::string contents;  // a file's bytes; what a device gives when read
    std::string received;  // what was written to a device
    // Injected refusals. A read or write fails once `..._after` bytes have moved.
    host::HostError open_error = host::HostError::none;
    host::HostError read_error = host::HostError::none;
    std::size_t read_error_after = 0;
    host::HostError write_error = host::HostError::none;
    std::size_t write_error_after = 0;
    host::HostError truncate_error = host::HostError::none;
    host::HostError close_error = host::HostError::none;
    // The most bytes the disk holds for this file: a write beyond is short (disk full).
    std::size_t room = std::numeric_limits<std::size_t>::max();
    // What an open tells of the file's identity; two entries of one identity are one file
    // under two names (a link). None by default, as from a host that cannot tell.
    std::optional<host::FileIdentity> identity;
  };

  FakeFileSystem() { add_directory("/"); }

  // Adds an entry and the directories above it.
  Entry& add_file(const std::string& path, std::string contents = {}) {
    add_parents(path);
    Entry& entry = entries[path];
    entry.type = Type::file;
    entry.contents = std::move(contents);
    return entry;
  }
  Entry& add_directory(const std::string& path) {
    if (path != "/") add_parents(path);
    Entry& entry = entries[path];
    entry.type = Type::directory;
    return entry;
  }
  Entry& add_device(const std::string& path, std::string gives = {}) {
    add_parents(path);
    Entry& entry = entries[path];
    entry.type = Type::device;
    entry.contents = std::move(gives);
    return entry;
  }
  // A file's contents; nullopt when it does not exist.
  std::optional<std::string> contents_of(const std::string& path) const {
    const auto found = entries.find(path);
    if (found == entries.end()) return std::nullopt;
    return found->second.contents;
  }
  int open_handles() const { return static_cast<int>(handles_.size()); }

  std::optional<std::string> current_directory() override { return current; }
  bool has_entry(const std::string& path) override { return entries.contains(path); }
  std::vector<std::string> directory_entries(const std::string& directory) override {
    std::vector<std::string> names;
    const std::string prefix = directory == "/" ? "/" : directory + "/";
    for (const auto& [path, entry] : entries) {
      if (path.size() > prefix.size() && path.starts_with(prefix) &&
          path.find('/', prefix.size()) == std::string::npos) {
        names.push_back(path.substr(prefix.size()));
      }
    }
    return names;
  }

  host::OpenResult open_for_reading(const std::string& path) override { return open(path); }
  host::OpenResult open_for_writing(const std::string& path) override { return open(path); }
  host::HostError create_file(const std::string& path) override {
    ++creations;
    if (create_error != host::HostError::none) return create_error;
    if (!is_directory(parent_of(path))) return host::HostError::missing_directory;
    entries[path].type = Type::file;
    entries[path].open_error = open_error_after_create;
    return host::HostError::none;
  }

  host::TransferResult read(host::FileHandle file, char* into, std::size_t capacity) override {
    read_sizes.push_back(capacity);
    Handle& handle = handles_.at(file.id);
    Entry& entry = entries.at(handle.path);
    if (entry.read_error != host::HostError::none && handle.position >= entry.read_error_after) {
      return {0, entry.read_error};
    }
    const std::size_t left =
        entry.contents.size() - std::min(handle.position, entry.contents.size());
    const std::size_t count = std::min(capacity, left);
    std::copy_n(entry.contents.data() + handle.position, count, into);
    handle.position += count;
    return {count, host::HostError::none};
  }
  host::TransferResult write(host::FileHandle file, const char* bytes, std::size_t size) override {
    write_sizes.push_back(size);
    Handle& handle = handles_.at(file.id);
    Entry& entry = entries.at(handle.path);
    if (entry.type == Type::device) {
      if (entry.write_error != host::HostError::none &&
          entry.received.size() + size > entry.write_error_after) {
        const auto taken =
            entry.write_error_after - std::min(entry.write_error_after, entry.received.size());
        entry.received.append(bytes, taken);
        return {taken, entry.write_error};
      }
      entry.received.append(bytes, size);
      return {size, host::HostError::none};
    }
    std::size_t count = size;
    host::HostError error = host::HostError::none;
    if (entry.write_error != host::HostError::none &&
        handle.position + size > entry.write_error_after) {
      count = entry.write_error_after - std::min(entry.write_error_after, handle.position);
      error = entry.write_error;
    }
    if (handle.position + count > entry.room) {
      count = entry.room - std::min(entry.room, handle.position);
      // A host that takes nothing says why; one that takes part just stops short.
      if (count == 0) error = host::HostError::no_space;
    }
    if (entry.contents.size() < handle.position + count)
      entry.contents.resize(handle.position + count);
    entry.contents.replace(handle.position, count, bytes, count);
    handle.position += count;
    return {count, error};
  }
  host::HostError truncate(host::FileHandle file) override {
    Handle& handle = handles_.at(file.id);
    Entry& entry = entries.at(handle.path);
    if (entry.truncate_error != host::HostError::none) return entry.truncate_error;
    entry.contents.clear();
    handle.position = 0;
    ++truncations;
    return host::HostError::none;
  }
  host::HostError close(host::FileHandle file) override {
    const auto found = handles_.find(file.id);
    if (found == handles_.end()) {
      ++bad_closes;
      return host::HostError::other;
    }
    const std::string path = found->second.path;
    handles_.erase(found);
    return entries.at(path).close_error;
  }

  std::map<std::string, Entry> entries;
  std::optional<std::string> current = "/home/user";
  host::HostError create_error = host::HostError::none;
  // What the open right after a creation meets (the file gone again, for one).
  host::HostError open_error_after_create = host::HostError::none;
  int free_handles = 1000;  // opens beyond these are refused with no_free_handle
  std::vector<std::size_t> read_sizes;
  std::vector<std::size_t> write_sizes;
  int creations = 0;
  int truncations = 0;
  int bad_closes = 0;  // closes of a handle that was not open

 private:
  struct Handle {
    std::string path;
    std::size_t position = 0;
  };

  static std::string parent_of(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == 0 ? "/" : path.substr(0, slash);
  }
  bool is_directory(const std::string& path) const {
    const auto found = entries.find(path);
    return found != entries.end() && found->second.type == Type::directory;
  }
  void add_parents(const std::string& path) {
    for (auto slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
      entries[path.substr(0, slash)].type = Type::directory;
    }
  }
  host::OpenResult open(const std::string& path) {
    const auto found = entries.find(path);
    if (found == entries.end()) {
      return {is_directory(parent_of(path)) ? host::HostError::missing_file
                                            : host::HostError::missing_directory,
              {},
              false};
    }
    const Entry& entry = found->second;
    if (entry.open_error != host::HostError::none) return {entry.open_error, {}, false};
    if (entry.type == Type::directory) return {host::HostError::is_directory, {}, false};
    if (open_handles() >= free_handles) return {host::HostError::no_free_handle, {}, false};
    const int id = next_id_++;
    handles_[id] = Handle{path, 0};
    return {host::HostError::none, host::FileHandle{id}, entry.type == Type::device,
            entry.identity};
  }

  std::map<int, Handle> handles_;
  int next_id_ = 3;
};

}  // namespace lotwright::testing
