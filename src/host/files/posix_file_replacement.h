// File replacement on a POSIX host. The temporary file is ".NAME.new-" and 16 hexadecimal
// digits in the file's own folder, NAME cut short where the whole would pass the longest
// name the folder's file system takes; it is created for this replacement alone (never an
// existing file or link), held for removal at every end but the commit
// (host/process/temporary_files.h), and renamed over the file's name at the commit, after
// its bytes are on the disk and it has the file's permissions and, where the system lets
// it, its owner.
#pragma once

#include "host/file_replacement.h"

namespace lotwright::host {

class PosixFileReplacer : public FileReplacer {
 public:
  StartedReplacement begin(const std::string& path) override;
};

}  // namespace lotwright::host
