// The file system of a POSIX host: paths as the host spells them, one file descriptor per
// handle, and errno sorted into HostError categories. A write that a pipe without a reader
// or the file-size limit refuses comes back as that refusal, never as a signal. Devices and
// pipes are opened without waiting and kept so: an open, read or write that would wait
// waits in the keyboard's wait instead (a writer's open of a named pipe without a reader is
// tried again every tenth of a second meanwhile).
#pragma once

#include <chrono>
#include <optional>

#include "host/device_wait.h"
#include "host/file_system.h"

namespace lotwright::host {

class PosixFileSystem : public FileSystem {
 public:
  // `keyboard`: the wait that watches the keyboard; without one a device is waited for
  // alone.
  explicit PosixFileSystem(DeviceWait* keyboard = nullptr) : keyboard_(keyboard) {}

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

  // How often a writer's open of a named pipe without a reader is tried again.
  static constexpr std::chrono::milliseconds reader_look_interval{100};

 private:
  OpenResult open_path(const std::string& path, int flags);
  // As DeviceWait::wait_for_device, through the keyboard's wait when there is one.
  DeviceWaitOutcome wait_for(int fd, short events,
                             std::optional<std::chrono::milliseconds> timeout);

  DeviceWait* keyboard_;
};

}  // namespace lotwright::host
