// RunFailure: the one way a support operation fails. It carries the failure's number, its
// fixed message, and the address of the step that raised it, shown by the fatal report.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "support/run/raising_site.h"

namespace lotwright {

enum class FailureNumber : std::uint8_t {
  illegal_function_call = 5,
  overflow = 6,
  type_mismatch = 13,
  out_of_string_space = 14,
  device_timeout = 24,
  device_fault = 25,
  out_of_paper = 27,
  bad_file_name_or_number = 52,
  file_not_found = 53,
  bad_file_mode = 54,
  file_already_open = 55,
  device_io_error = 57,
  disk_full = 61,
  input_past_end_of_file = 62,
  bad_file_name = 64,
  too_many_files = 67,
  device_unavailable = 68,
  permission_denied = 70,
  disk_not_ready = 71,
  disk_media_error = 72,
  path_file_access_error = 75,
  path_not_found = 76,
};

// The message of a failure number; "Unprintable error" for a number without one.
std::string_view failure_message(std::uint8_t number);

class RunFailure : public std::exception {
 public:
  explicit RunFailure(FailureNumber number, RaisingSite site = RaisingSite::here());
  explicit RunFailure(std::uint8_t number, RaisingSite site = RaisingSite::here());

  std::uint8_t number() const { return number_; }
  std::string_view message() const { return failure_message(number_); }
  // Where the failure was raised, as segment:offset. The segment identifies the source
  // file and the offset is the line, so the same build always reports the same address.
  std::uint16_t segment() const { return segment_; }
  std::uint16_t offset() const { return offset_; }

  const char* what() const noexcept override;

 private:
  std::uint8_t number_;
  std::uint16_t segment_;
  std::uint16_t offset_;
};

}  // namespace lotwright
