// Disk file names: the check and completion of a name typed by the user into a complete
// path, and the host's spelling of that path. Names are compared upper-cased, and on the
// host each name of the path is looked up without regard to letter case.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/file_system.h"

namespace lotwright {

// The longest completed name, in characters.
inline constexpr std::size_t longest_file_name = 128;

struct CompletedFileName {
  std::string full_name;  // the complete path upper-cased: it identifies the file
  std::string path;       // the same path as typed, under the current directory as the host
                          // spells it
};

// Checks a disk file name and completes it under `current_directory` (an absolute host
// path; nullopt when the host has none). Both '/' and '\' separate names; "C:" is the
// current drive and any other drive letter has no current directory. Fails with "Bad file
// name or number" (empty), "Device unavailable" (a drive without a current directory) or
// "Bad file name" (a character, a dot or ".." out of place, a completed name over 128).
CompletedFileName complete_file_name(std::string_view name,
                                     const std::optional<std::string>& current_directory);

// The host's spelling of a complete path: each name is looked up in its directory, an
// exact match first, else the one entry equal to it without regard to letter case. From
// the first name that is missing (or matched by several entries) on, the names stay as
// given, so that a new file gets the name exactly as typed.
std::string find_host_path(const std::string& path, host::FileSystem& files);

}  // namespace lotwright
