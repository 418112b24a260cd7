// The operating system's error numbers sorted into HostError categories, the same for
// every part of the host that meets them.
#pragma once

#include "host/host_error.h"

namespace lotwright::host {

// Errors of the medium and of devices, the same for every operation.
HostError device_error_of(int error);
// Errors of opening or creating a name. A missing name is a missing file: only the caller
// can tell whether a folder above it is missing instead.
HostError open_error_of(int error);
// Errors of a read or a write on an open handle. On a device "would block" means not
// ready; on a disk file only a lock can make it.
HostError transfer_error_of(int error, bool device);
// Errors of a printer device, opened or written: those of a transfer on a device, but that
// the printer drivers report paper out as "no space".
HostError printer_error_of(int error);

}  // namespace lotwright::host
