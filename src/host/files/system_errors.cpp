/*
 * Sorts errno values in layers: the open, transfer and printer functions pick out the numbers that
 * mean something particular to their operation and hand the rest down to device_error_of. Its
 * default turns every unlisted number, 0 included, into device_error, so call these only after a
 * failure.
 */
#include "host/files/system_errors.h"

#include <cerrno>

namespace lotwright::host {

HostError device_error_of(int error) {
  switch (error) {
    case EROFS:
      return HostError::write_protected;
    case ENXIO:
    case ENODEV:
      return HostError::unit_unknown;
    case ETIMEDOUT:
    case ENOMEDIUM:
      return HostError::not_ready;
    case EMEDIUMTYPE:
      return HostError::medium_unknown;
    case EBUSY:
    case ETXTBSY:
      return HostError::locked;
    default:
      return HostError::device_error;
  }
}

HostError open_error_of(int error) {
  switch (error) {
    case ENOENT:
      return HostError::missing_file;
    case ENOTDIR:
      return HostError::missing_directory;
    case EISDIR:
      return HostError::is_directory;
    case EACCES:
    case EPERM:
      return HostError::access_refused;
    case EMFILE:
    case ENFILE:
      return HostError::no_free_handle;
    case ENOSPC:
    case EDQUOT:
      return HostError::directory_full;
    case EAGAIN:
      return HostError::locked;
    case ENAMETOOLONG:
    case ELOOP:
    case ENOMEM:
    case EINVAL:
      return HostError::other;
    // EROFS, for one, gets here and comes back as write_protected.
    default:
      return device_error_of(error);
  }
}

HostError transfer_error_of(int error, bool device) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return HostError::no_space;
    case EACCES:
    case EPERM:
    case EBADF:
    case EISDIR:
    case EINVAL:
      return HostError::access_refused;
    case EAGAIN:
      return device ? HostError::not_ready : HostError::locked;
    default:
      return device_error_of(error);
  }
}

HostError printer_error_of(int error) {
  // ENOSPC has to be caught before the call, which would make it no_space. EAGAIN goes through
  // with device set and becomes not_ready, not locked.
  return error == ENOSPC ? HostError::out_of_paper : transfer_error_of(error, true);
}

}  // namespace lotwright::host
