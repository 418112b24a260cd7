// The command: `lotwright [OPTION]... TRADES` runs the stages of the dialogue without the
// dialogue and without the terminal. The transaction file is read as a disk channel reads
// it, its bad lines named on standard error with their line numbers; the report (or the
// gain rows as CSV) is written whole to standard output or to the destination file, or
// nothing is; a summary line follows on standard error. The lists have no limits.
#pragma once

#include "host/file_replacement.h"
#include "host/file_system.h"
#include "main/command_line.h"
#include "main/command_streams.h"

namespace lotwright {

// What the command needs of the machine it runs on. The destination file is written
// through a replacement: a run that fails, or that a signal ends, leaves what was there.
struct CommandHost {
  host::FileSystem& files;
  CommandStreams& streams;
  host::FileReplacer& replacer;
};

// The exit status: 0 when the report was written, refused_run_status when nothing was.
int run_command(const CommandRequest& request, const CommandHost& host);

}  // namespace lotwright
