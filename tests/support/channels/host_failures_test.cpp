/*
 * Checks two things: which failure number a host error becomes for a given operation, and where a
 * raised failure says it came from. The first test walks a table of operations against one shared
 * list of errors, paired purely by position, so the list and the rows have to keep the same order.
 * The second test goes through the raising helper instead of the plain mapping and compares the
 * failure it throws with one built here, so that number, segment and offset are checked together.
 */
#include "support/channels/host_failures.h"

#include <gtest/gtest.h>

#include <array>

namespace lotwright {
namespace {

using host::HostError;
using F = FailureNumber;
using Op = HostOperation;

// The position in this array is what ties an error to its expected failure, so a new error needs a
// new entry at the same index in each row below. HostError::none is left out because it is no
// refusal; the second test covers it.
constexpr std::array<HostError, 17> every_error{
    HostError::missing_file,    HostError::missing_directory,
    HostError::is_directory,    HostError::access_refused,
    HostError::locked,          HostError::no_free_handle,
    HostError::directory_full,  HostError::no_space,
    HostError::write_protected, HostError::unit_unknown,
    HostError::not_ready,       HostError::medium_unknown,
    HostError::out_of_paper,    HostError::write_fault,
    HostError::device_error,    HostError::other,
    HostError::own_descriptor,
};

// Each row: the failure for every error above, in its order.
struct Row {
  Op operation;
  // failures[i] belongs to every_error[i]. An initializer with too few entries still compiles and
  // fills the tail with zero values, so count the entries when changing a row.
  std::array<F, 17> failures;
};

// The same error may map differently by operation, which is why whole rows are spelled out. For
// example, no_space at index 7 gives disk_full for disk_transfer but device_io_error for
// device_transfer, and not_ready at index 10 gives disk_not_ready for one and device_timeout for
// the other.
TEST(HostFailuresTest, EachOperationMapsEveryHostError) {
  // Columns: missing file, missing directory, directory, access refused, locked, no free
  // handle, directory full, no space, write-protected, unit unknown, not ready, medium
  // unknown, out of paper, write fault, device error, other, own descriptor (the file is
  // already open, by the program itself, whatever the operation).
  const Row rows[] = {
      {Op::open_for_input,
       {F::file_not_found, F::path_not_found, F::path_file_access_error, F::path_file_access_error,
        F::permission_denied, F::file_not_found, F::file_not_found, F::file_not_found,
        F::permission_denied, F::device_unavailable, F::disk_not_ready, F::disk_media_error,
        F::out_of_paper, F::device_fault, F::device_io_error, F::file_not_found,
        F::file_already_open}},
      {Op::open_for_output,
       {F::too_many_files, F::path_not_found, F::path_file_access_error, F::path_file_access_error,
        F::permission_denied, F::too_many_files, F::too_many_files, F::too_many_files,
        F::permission_denied, F::device_unavailable, F::disk_not_ready, F::disk_media_error,
        F::out_of_paper, F::device_fault, F::device_io_error, F::too_many_files,
        F::file_already_open}},
      {Op::create_for_output,
       {F::too_many_files, F::too_many_files, F::path_file_access_error, F::path_file_access_error,
        F::permission_denied, F::too_many_files, F::too_many_files, F::too_many_files,
        F::permission_denied, F::device_unavailable, F::disk_not_ready, F::disk_media_error,
        F::out_of_paper, F::device_fault, F::device_io_error, F::too_many_files,
        F::file_already_open}},
      {Op::reopen_for_output,
       {F::file_not_found, F::too_many_files, F::path_file_access_error, F::path_file_access_error,
        F::permission_denied, F::too_many_files, F::too_many_files, F::too_many_files,
        F::permission_denied, F::device_unavailable, F::disk_not_ready, F::disk_media_error,
        F::out_of_paper, F::device_fault, F::device_io_error, F::too_many_files,
        F::file_already_open}},
      {Op::disk_transfer,
       {F::path_file_access_error, F::path_file_access_error, F::path_file_access_error,
        F::path_file_access_error, F::permission_denied, F::path_file_access_error,
        F::path_file_access_error, F::disk_full, F::permission_denied, F::device_unavailable,
        F::disk_not_ready, F::disk_media_error, F::out_of_paper, F::device_fault,
        F::device_io_error, F::path_file_access_error, F::file_already_open}},
      {Op::device_transfer,
       {F::device_io_error, F::device_io_error, F::device_io_error, F::device_io_error,
        F::permission_denied, F::device_io_error, F::device_io_error, F::device_io_error,
        F::permission_denied, F::device_unavailable, F::device_timeout, F::device_io_error,
        F::out_of_paper, F::device_fault, F::device_io_error, F::device_io_error,
        F::file_already_open}},
      {Op::printer_open,
       {F::device_unavailable, F::device_unavailable, F::device_unavailable, F::device_unavailable,
        F::permission_denied, F::device_unavailable, F::device_unavailable, F::device_unavailable,
        F::permission_denied, F::device_unavailable, F::device_timeout, F::device_io_error,
        F::out_of_paper, F::device_fault, F::device_io_error, F::device_unavailable,
        F::file_already_open}},
      {Op::printer_transfer,
       {F::device_io_error, F::device_io_error, F::device_unavailable, F::device_unavailable,
        F::permission_denied, F::device_io_error, F::device_io_error, F::device_io_error,
        F::permission_denied, F::device_unavailable, F::device_timeout, F::device_io_error,
        F::out_of_paper, F::device_fault, F::device_io_error, F::device_io_error,
        F::file_already_open}},
  };
  for (const auto& row : rows) {
    for (std::size_t i = 0; i < every_error.size(); ++i) {
      // EXPECT rather than ASSERT, so one wrong pair does not hide the others; the two numbers in
      // the message identify the pair.
      EXPECT_EQ(failure_for(row.operation, every_error[i]), row.failures[i])
          << "operation " << static_cast<int>(row.operation) << ", error "
          << static_cast<int>(every_error[i]);
    }
  }
}

TEST(HostFailuresTest, ARefusalIsRaisedWithTheAddressOfTheCallersLine) {
  raise_if_refused(Op::disk_transfer, HostError::none);  // no refusal: nothing raised
  // Built but not thrown: it supplies the segment that a failure made in this source file carries.
  const RunFailure here(F::disk_full);
  // The call that raises must stay exactly two lines below this one. Anything inserted between
  // them, even a comment, shifts the call and makes the offset check fail.
  const int calling_line = __LINE__ + 2;
  try {
    raise_if_refused(Op::disk_transfer, HostError::no_space);
    FAIL() << "no failure raised";
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.number(), static_cast<int>(F::disk_full));
    EXPECT_EQ(failure.segment(), here.segment());  // this file, not the helper's
    EXPECT_EQ(failure.offset(), calling_line);
  }
}

}  // namespace
}  // namespace lotwright
