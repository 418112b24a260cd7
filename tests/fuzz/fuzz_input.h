// A fuzz input read as a series of choices: single bytes, small numbers, and the texts
// between separator bytes. Every reading is defined on every input (a used-up input gives
// zeros and empty texts), so that a mutation anywhere still gives a run to check.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lotwright::fuzzing {

// Separates the texts of one input (the ASCII unit separator, which no target needs as a
// character of its own).
inline constexpr char text_separator = '\x1f';

class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size)
      : rest_(reinterpret_cast<const char*>(data), size) {}

  bool used_up() const { return rest_.empty(); }

  // The next byte, 0 when the input is used up.
  std::uint8_t byte() {
    if (rest_.empty()) return 0;
    const auto value = static_cast<std::uint8_t>(rest_.front());
    rest_.remove_prefix(1);
    return value;
  }
  // One of `count` choices (1 to 256), from one byte.
  std::size_t choice(std::size_t count) { return byte() % count; }

  // The text up to the next separator, which is taken with it; all the rest when none
  // follows.
  std::string_view text() {
    const std::size_t separator = rest_.find(text_separator);
    const std::string_view text = rest_.substr(0, separator);
    rest_.remove_prefix(separator == std::string_view::npos ? rest_.size() : separator + 1);
    return text;
  }
  // Everything not yet read.
  std::string_view rest() {
    const std::string_view all = rest_;
    rest_ = {};
    return all;
  }

 private:
  std::string_view rest_;
};

}  // namespace lotwright::fuzzing
