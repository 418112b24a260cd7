/*
 * Turns a failure number and a raising site into what a RunFailure reports. The constructors
 * reduce the site to two 16-bit numbers at once, while the message is looked up in a constant
 * table each time it is asked for, so the exception holds no text of its own.
 */
#include "support/run/run_failure.h"

#include <array>

namespace lotwright {
namespace {

struct FailureText {
  FailureNumber number;
  std::string_view message;
};

// The count must match the rows: a spare element would have number 0 and an empty message, and a
// lookup of 0 would find it. Messages must stay string literals, since what() needs their
// terminating null.
constexpr std::array<FailureText, 22> failure_texts{{
    {FailureNumber::illegal_function_call, "Illegal function call"},
    {FailureNumber::overflow, "Overflow"},
    {FailureNumber::type_mismatch, "Type mismatch"},
    {FailureNumber::out_of_string_space, "Out of string space"},
    {FailureNumber::device_timeout, "Device timeout"},
    {FailureNumber::device_fault, "Device fault"},
    {FailureNumber::out_of_paper, "Out of paper"},
    {FailureNumber::bad_file_name_or_number, "Bad file name or number"},
    {FailureNumber::file_not_found, "File not found"},
    {FailureNumber::bad_file_mode, "Bad file mode"},
    {FailureNumber::file_already_open, "File already open"},
    {FailureNumber::device_io_error, "Device I/O error"},
    {FailureNumber::disk_full, "Disk full"},
    {FailureNumber::input_past_end_of_file, "Input past end of file"},
    {FailureNumber::bad_file_name, "Bad file name"},
    {FailureNumber::too_many_files, "Too many files"},
    {FailureNumber::device_unavailable, "Device unavailable"},
    {FailureNumber::permission_denied, "Permission denied"},
    {FailureNumber::disk_not_ready, "Disk not ready"},
    {FailureNumber::disk_media_error, "Disk-media error"},
    {FailureNumber::path_file_access_error, "Path/File access error"},
    {FailureNumber::path_not_found, "Path not found"},
}};

// The file's base name, so the address does not depend on where the tree was built.
std::string_view base_name(std::string_view path) {
  const auto slash = path.find_last_of("/\\");
  // Without a separator the whole path is the name; "a/b.cpp" and "b.cpp" both give "b.cpp", so
  // files that share a base name share a segment.
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// 16-bit FNV-1a fold of the file name: stable across builds and machines.
std::uint16_t file_segment(std::string_view path) {
  std::uint32_t hash = 2166136261u;
  for (const char c : base_name(path)) {
    // The cast keeps bytes above 127 from being sign-extended where char is signed, which would
    // change the hash.
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  return static_cast<std::uint16_t>((hash >> 16) ^ (hash & 0xFFFFu));
}

}  // namespace

std::string_view failure_message(std::uint8_t number) {
  for (const auto& text : failure_texts) {
    if (static_cast<std::uint8_t>(text.number) == number) return text.message;
  }
  return "Unprintable error";
}

// Passes the site on explicitly; left to its default, it would name this line instead of the
// caller's.
RunFailure::RunFailure(FailureNumber number, RaisingSite site)
    : RunFailure(static_cast<std::uint8_t>(number), site) {}

RunFailure::RunFailure(std::uint8_t number, RaisingSite site)
    : number_(number),
      segment_(file_segment(site.file_name)),
      offset_(static_cast<std::uint16_t>(site.line)) {}

const char* RunFailure::what() const noexcept {
  return failure_message(number_).data();
}

}  // namespace lotwright
