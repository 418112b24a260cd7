// Channels on the host's file system: disk files read and written in blocks (512 bytes by
// default), and names the host treats as devices, which pass every character on by the
// end of each write operation. An Output disk file is emptied when its first block is
// written out or at its close, whichever comes first.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "host/file_system.h"
#include "support/channels/channel.h"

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
OpenedInput open_file_for_input(host::FileSystem& files, const std::string& path,
                                std::size_t block_size);
// A missing file is created empty first.
OpenedOutput open_file_for_output(host::FileSystem& files, const std::string& path,
                                  std::size_t block_size);

}  // namespace lotwright
