// Why the host refused a file, device or printer operation, in categories of its own.
// The host layer sorts its operating-system errors into these; the text channels map
// each category to the failure their operation reports.
#pragma once

#include <cstdint>

namespace lotwright::host {

enum class HostError : std::uint8_t {
  none,
  missing_file,       // the last name of the path does not exist
  missing_directory,  // a directory of the path does not exist or is not a directory
  is_directory,       // the name is a directory where a file was wanted
  not_a_file,         // the name is a device, pipe or socket where a disk file was wanted
  access_refused,     // permissions forbid the operation
  locked,             // another program holds or locks the file or device
  own_descriptor,     // the name reaches a file the program holds for itself (/dev/fd/N),
                      // or, for writing, the file that is standard input
  no_free_handle,     // the process or the system has no free file handle
  directory_full,     // the directory (or the quota) can take no further entry
  no_space,           // the medium has no room for the bytes
  write_protected,    // a read-only file system or medium
  unit_unknown,       // no such device or unit behind the name
  not_ready,          // the device is not ready: it would block, timed out, or has no medium
  medium_unknown,     // the medium is of a type the device does not know
  out_of_paper,       // a printer reports that it is out of paper
  write_fault,        // a device reports a write fault
  device_error,       // any other input/output failure of a device or medium
  other,              // any other refusal
  // Not refusals: the ends of a wait for a device that was not ready (device_wait.h).
  break_requested,  // Ctrl-C or a break (Ctrl-Break) during the wait
  keyboard_ended,   // a redirected standard input ended during the wait
};

}  // namespace lotwright::host
