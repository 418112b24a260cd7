/*
 * Translates an error from the host into the one failure number the program raises. An
 * own-descriptor error is settled first, then errors a device reports, which mean much the same in
 * any operation, and last the rest, whose meaning depends on the operation. The mapping holds no
 * state; raising is a separate step on top of it.
 */
#include "support/channels/host_failures.h"

#include <optional>

namespace lotwright {
namespace {

using host::HostError;
using F = FailureNumber;

// The failures a device reports, raised as they are whatever the operation; a disk and a
// character device differ only in not-ready and an unknown medium.
std::optional<FailureNumber> reported_by_device(HostError error, bool character_device) {
  switch (error) {
    case HostError::write_protected:
    case HostError::locked:
      return F::permission_denied;
    case HostError::unit_unknown:
      return F::device_unavailable;
    case HostError::not_ready:
      return character_device ? F::device_timeout : F::disk_not_ready;
    case HostError::medium_unknown:
      return character_device ? F::device_io_error : F::disk_media_error;
    case HostError::out_of_paper:
      return F::out_of_paper;
    case HostError::write_fault:
      return F::device_fault;
    case HostError::device_error:
      return F::device_io_error;
    default:
      // Nothing here means the operation decides: missing_file, no_space and access_refused all
      // pass through this way.
      return std::nullopt;
  }
}

// Opening a directory as a file counts as a refusal of access, so both give the same failure.
bool access_refused(HostError error) {
  return error == HostError::access_refused || error == HostError::is_directory;
}

}  // namespace

FailureNumber failure_for(HostOperation operation, HostError error) {
  // Already open, by the program itself: refused as the transaction file named again is.
  if (error == HostError::own_descriptor) return F::file_already_open;
  // Opening a host device by name still counts as a disk here: not_ready is disk_not_ready in
  // open_for_input but device_timeout in device_transfer.
  const bool character_device = operation == HostOperation::device_transfer ||
                                operation == HostOperation::printer_open ||
                                operation == HostOperation::printer_transfer;
  // Must come before the switch, whose catch-all returns would otherwise turn write_protected on
  // an open into too_many_files instead of permission_denied.
  if (const auto reported = reported_by_device(error, character_device)) return *reported;
  switch (operation) {
    case HostOperation::open_for_input:
      if (error == HostError::missing_directory) return F::path_not_found;
      if (access_refused(error)) return F::path_file_access_error;
      return F::file_not_found;
    case HostOperation::open_for_output:
      if (error == HostError::missing_directory) return F::path_not_found;
      if (access_refused(error)) return F::path_file_access_error;
      return F::too_many_files;
    case HostOperation::create_for_output:
      if (access_refused(error)) return F::path_file_access_error;
      return F::too_many_files;
    case HostOperation::reopen_for_output:
      if (access_refused(error)) return F::path_file_access_error;
      if (error == HostError::missing_file) return F::file_not_found;
      return F::too_many_files;
    case HostOperation::disk_transfer:
      if (error == HostError::no_space) return F::disk_full;
      return F::path_file_access_error;
    case HostOperation::device_transfer:
      return F::device_io_error;
    case HostOperation::printer_open:
      return F::device_unavailable;
    case HostOperation::printer_transfer:
      // The host refusing the characters at all: the printer is not there for us.
      if (access_refused(error)) return F::device_unavailable;
      return F::device_io_error;
  }
  // Reached only by a value outside the enumerators, since every case above returns.
  return F::device_io_error;
}

void raise_if_refused(HostOperation operation, HostError error, RaisingSite site) {
  // The test for none has to stay: failure_for has no success result and would turn none in
  // open_for_input into file_not_found.
  if (error != HostError::none) throw RunFailure(failure_for(operation, error), site);
}

}  // namespace lotwright
