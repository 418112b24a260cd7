// The file system of a POSIX host: paths as the host spells them, one file descriptor per
// handle, and errno sorted into HostError categories. A write that a pipe without a reader
// or the file-size limit refuses comes back as that refusal, never as a signal.
#pragma once

#include "host/file_system.h"

namespace lotwright::host {

class PosixFileSystem : public FileSystem {
 public:
  std::optional<std::string> current_directory() override;
  bool has_entry(const std::string& path) override;
  std::vector<std::string> directory_entries(const std::string& directory) override;

  OpenResult open_for_reading(const std::string& path) override;
  OpenResult open_for_writing(const std::string& path) override;
  HostError create_file(const std::string& path) override;

  TransferResult read(FileHandle file, char* into, std::size_t capacity) override;
  TransferResult write(FileHandle file, const char* bytes, std::size_t size) override;
  HostError truncate(FileHandle file) override;
  HostError close(FileHandle file) override;
};

}  // namespace lotwright::host
