// Replacing a file whole: its new contents are written under a temporary name in its
// folder and renamed over its name at the commit, so that the file is either the old one
// or the new one, never half of either, and a replacement given up (an error, a
// destruction without commit, the program ended by a signal) leaves no trace. A caller
// that has all the bytes writes them once; one that makes them in blocks writes each in
// turn.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/file_system.h"
#include "host/host_error.h"

namespace lotwright::host {

// How a step of a replacement went: HostError::none, or the category of the refusal and
// the system's own words for it ("No such file or directory"), for a message.
struct ReplacementResult {
  HostError error = HostError::none;
  std::string reason;

  bool succeeded() const { return error == HostError::none; }
};

// A replacement under way. Its destruction without a successful commit gives it up: the
// temporary file is removed and the file stays as it was.
class FileReplacement {
 public:
  virtual ~FileReplacement() = default;
  // The file that the commit replaces, when there is one: a caller refuses a destination
  // that is a file it reads itself.
  virtual std::optional<FileIdentity> replaced_file() const = 0;
  // Adds the bytes to the new contents.
  virtual ReplacementResult write(std::string_view bytes) = 0;
  // Makes the new contents the file's, under its name. After a refusal the replacement is
  // given up; it cannot be committed again.
  virtual ReplacementResult commit() = 0;
};

struct StartedReplacement {
  std::unique_ptr<FileReplacement> replacement;  // none when the start was refused
  ReplacementResult refusal;
};

class FileReplacer {
 public:
  virtual ~FileReplacer() = default;
  // A replacement of the file at `path`, or of the file a symbolic link there leads to
  // (through every link of a chain), which the link keeps leading to; a link that leads
  // nowhere yet leads to the new file. The file keeps its permissions; a new one gets the
  // ordinary permissions of a new file. Refused: a folder (is_directory), a device, pipe
  // or socket (not_a_file), a file the user may not write (access_refused), a folder that
  // is missing (missing_directory) or that cannot take the temporary file.
  virtual StartedReplacement begin(const std::string& path) = 0;
};

}  // namespace lotwright::host
