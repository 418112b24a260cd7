// Channels on the host's file system: disk files read and written in blocks (512 bytes by
// default), and names the host treats as devices, which pass every character on by the
// end of each write operation. An Output disk file is emptied when its first block is
// written out or at its close, whichever comes first. A device or pipe that is not ready
// is waited for while the keyboard is watched: a break there ends the program as at an
// answer (through the console), and the end of a redirected input fails with "Input past
// end of file".
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "host/file_system.h"
#include "support/channels/channel.h"
#include "support/channels/console_device.h"

namespace lotwright {

struct OpenedInput {
  ChannelKind kind;  // disk_file or host_device
  std::unique_ptr<InputChannel> channel;
  std::optional<host::FileIdentity> identity = std::nullopt;  // a disk file's, when told
};

struct OpenedOutput {
  ChannelKind kind;  // disk_file or host_device
  std::unique_ptr<OutputChannel> channel;
  std::optional<host::FileIdentity> identity = std::nullopt;  // a disk file's, when told
};

// `path` as the host spells it; `block_size` in bytes, for disk files.
OpenedInput open_file_for_input(ConsoleDevice& console, host::FileSystem& files,
                                const std::string& path, std::size_t block_size);
// The same for a reader without a console, whose file system waits for a device without
// watching a keyboard: a break ends the program in order, with nothing shown.
OpenedInput open_file_for_input(host::FileSystem& files, const std::string& path,
                                std::size_t block_size);
// A missing file is created empty first.
OpenedOutput open_file_for_output(ConsoleDevice& console, host::FileSystem& files,
                                  const std::string& path, std::size_t block_size);

}  // namespace lotwright
