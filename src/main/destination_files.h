// The command's destination written whole or not at all: the new contents go to a
// temporary file in the destination's folder, which is then renamed over it, so that a
// run that fails leaves what was there.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lotwright {

class DestinationFiles {
 public:
  virtual ~DestinationFiles() = default;
  // Replaces the file at `path` (a host path) with `bytes`: nothing, or why it could not be
  // written ("Permission denied"), the file then being as it was.
  virtual std::optional<std::string> replace(const std::string& path, std::string_view bytes) = 0;
};

}  // namespace lotwright
