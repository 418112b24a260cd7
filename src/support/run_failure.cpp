/*
 * Turns a failure number and the source position that raised it into an exception with a fixed
 * message and a 16-bit segment and offset. The constructors reduce the position to numbers at
 * once, while the text is looked up only when asked for.
 */
#include "support/run_failure.h"

#include <array>

namespace lotwright {
namespace {

struct FailureText {
  std::uint8_t number;
  std::string_view message;
};

// The size must match the entries: a spare one would hold number 0 and a null message, which
// what() would return.
constexpr std::array<FailureText, 22> failure_texts{{
    {5, "Illegal function call"},
    {6, "Overflow"},
    {13, "Type mismatch"},
    {14, "Out of string space"},
    {24, "Device timeout"},
    {25, "Device fault"},
    {27, "Out of paper"},
    {52, "Bad file name or number"},
    {53, "File not found"},
    {54, "Bad file mode"},
    {55, "File already open"},
    {57, "Device I/O error"},
    {61, "Disk full"},
    {62, "Input past end of file"},
    {64, "Bad file name"},
    {67, "Too many files"},
    {68, "Device unavailable"},
    {70, "Permission denied"},
    {71, "Disk not ready"},
    {72, "Disk-media error"},
    {75, "Path/File access error"},
    {76, "Path not found"},
}};

// The file's base name, so the address does not depend on where the tree was built.
std::string_view base_name(std::string_view path) {
  const auto slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// 16-bit FNV-1a fold of the file name: stable across builds and machines.
std::uint16_t file_segment(std::string_view path) {
  std::uint32_t hash = 2166136261u;
  for (const char c : base_name(path)) {
    // Without the cast, bytes above 127 would sign-extend where char is signed and change the
    // hash.
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  // Both halves count: 0x12345678 gives 0x1234 ^ 0x5678 = 0x444C.
  return static_cast<std::uint16_t>((hash >> 16) ^ (hash & 0xFFFFu));
}

}  // namespace

std::string_view failure_message(std::uint8_t number) {
  for (const auto& text : failure_texts) {
    if (text.number == number) return text.message;
  }
  return "Unprintable error";
}

RunFailure::RunFailure(FailureNumber number, RaisingSite site)
    : RunFailure(static_cast<std::uint8_t>(number), site) {}

RunFailure::RunFailure(std::uint8_t number, RaisingSite site)
    : number_(number),
      segment_(file_segment(site.file_name)),
      offset_(static_cast<std::uint16_t>(site.line)) {}

const char* RunFailure::what() const noexcept {
  // Each message views a whole string literal, so data() is null-terminated and outlives the
  // exception.
  return failure_message(number_).data();
}

}  // namespace lotwright
