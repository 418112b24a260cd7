// The host's file system as the text channels need it: the current directory, the names
// in a directory, and files opened by path and moved in blocks. Implementations report a
// refusal as a HostError category and never raise; the channels decide what it means. A
// device or pipe that is not ready (a named pipe with nobody at its other end) is waited
// for while the keyboard is watched: an open, read or write that a break or the end of a
// redirected input ends says so (break_requested, keyboard_ended).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/host_error.h"

namespace lotwright::host {

// An open file or device of one FileSystem. Valid from a successful open to its close.
struct FileHandle {
  int id = -1;
};

// Which file an open handle reaches, whatever name reached it: two handles of the same
// identity are the one file, reached through a second name (a link) or another path.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t file = 0;
  bool operator==(const FileIdentity&) const = default;
};

struct OpenResult {
  HostError error = HostError::none;
  FileHandle handle;       // valid when error is none
  bool is_device = false;  // a character device, pipe or socket: a stream, not a disk file
  std::optional<FileIdentity> identity = std::nullopt;  // of a disk file, when the host can tell it
};

// The outcome of a read or a write: the bytes moved, and why it stopped short (if it did).
// A read of 0 bytes without an error is the end of the file.
struct TransferResult {
  std::size_t bytes = 0;
  HostError error = HostError::none;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // The current directory as an absolute path; nullopt when the host cannot tell it.
  virtual std::optional<std::string> current_directory() = 0;
  // Whether the path, spelt exactly so, names an entry of any kind.
  virtual bool has_entry(const std::string& path) = 0;
  // The names in a directory, without "." and ".."; empty when it cannot be read.
  virtual std::vector<std::string> directory_entries(const std::string& directory) = 0;

  // An existing file or device, for reading from its start.
  virtual OpenResult open_for_reading(const std::string& path) = 0;
  // An existing file or device, for writing from its start; the contents are kept.
  virtual OpenResult open_for_writing(const std::string& path) = 0;
  // Creates an empty file with ordinary permissions and closes it again.
  virtual HostError create_file(const std::string& path) = 0;

  // Reads up to `capacity` bytes (at least 1) into `into`.
  virtual TransferResult read(FileHandle file, char* into, std::size_t capacity) = 0;
  // Writes `size` bytes; on success all of them, otherwise as many as the host took.
  virtual TransferResult write(FileHandle file, const char* bytes, std::size_t size) = 0;
  // Cuts the file to length 0; the next write goes to its start.
  virtual HostError truncate(FileHandle file) = 0;
  // Releases the handle, whatever the result.
  virtual HostError close(FileHandle file) = 0;
};

}  // namespace lotwright::host
