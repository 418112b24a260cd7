// The files of a run: the export read whole, and the transaction file written whole or not
// at all, through the host's file replacement: a run that fails, or that a signal ends,
// leaves no half-written file and never changes a file that was there.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "host/file_replacement.h"

namespace lotwright::importer {

// No export holds a line of a megabyte or runs to a hundred of them: past these bounds the
// file is no export (/dev/zero, a disk image), and the reading stops there.
inline constexpr std::size_t longest_export_line = std::size_t{1} << 20;
inline constexpr std::size_t largest_export = std::size_t{128} << 20;

struct FileContent {
  std::optional<std::string> bytes;
  std::string problem;   // why there are none: the system's reason, "No such file or directory"
  std::size_t line = 0;  // the line it concerns, from 1; 0 for the file as a whole
};

FileContent read_whole_file(const std::string& path);

// Replaces the file at `path` (or the file a link there leads to, or would lead to) with
// `bytes`; nothing, or what went wrong, for the message that names the path. A path that
// is the export itself, or that names something other than a file (a folder, a device),
// is refused.
std::optional<std::string> replace_file(host::FileReplacer& replacer, const std::string& path,
                                        std::string_view bytes, const std::string& export_path);

}  // namespace lotwright::importer
