// Which failure a refusal of the host stands for. The same host error means different
// failures in different operations ("no space" is "Disk full" when a block is written and
// "Too many files" when a file is created), so the mapping is by operation.
#pragma once

#include "host/host_error.h"
#include "support/run/run_failure.h"

namespace lotwright {

enum class HostOperation {
  open_for_input,     // a disk file or host device opened for reading
  open_for_output,    // an existing file or host device opened for writing
  create_for_output,  // the missing file of an Output open being created
  reopen_for_output,  // the file just created, opened for writing
  disk_transfer,      // a disk file's block read or written, its emptying, its close
  device_transfer,    // a read, write or close on a host device
  printer_open,       // a printer opened
  printer_transfer,   // characters handed to a printer, or its close
};

// The failure for `error` (which is not HostError::none) met by `operation`.
FailureNumber failure_for(HostOperation operation, host::HostError error);

// Raises the failure for `error` met by `operation`, with the address of the caller's line;
// does nothing when the host did not refuse (HostError::none).
void raise_if_refused(HostOperation operation, host::HostError error,
                      RaisingSite site = RaisingSite::here());

}  // namespace lotwright
