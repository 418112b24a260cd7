// The text of a trade date, held in place: a date is columns 1-6 of its line, so a lot, a
// sale and a gain row keep its characters without storage of their own, and copy and
// compare them as one small value.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lotwright {

class DateText {
 public:
  static constexpr std::size_t capacity = 6;

  constexpr DateText() = default;
  // Implicit: a date is made from its columns. A longer text keeps its first six.
  constexpr DateText(std::string_view text) noexcept {
    const std::size_t size = std::min(text.size(), capacity);
    if (size == capacity) {
      std::copy_n(text.data(), capacity, bytes_.data());  // every date of a file: one move
    } else {
      for (std::size_t i = 0; i < size; ++i) bytes_[i] = text[i];
    }
    bytes_[size_byte] = static_cast<char>(size);
  }
  constexpr DateText(const char* text) noexcept : DateText(std::string_view(text)) {}
  DateText(const std::string& text) noexcept : DateText(std::string_view(text)) {}

  constexpr operator std::string_view() const noexcept { return {bytes_.data(), size()}; }
  constexpr std::string_view view() const noexcept { return *this; }
  constexpr std::size_t size() const noexcept {
    return static_cast<unsigned char>(bytes_[size_byte]);
  }

  // The bytes past the characters are always zero, so equal dates are equal values, eight
  // bytes compared as one number. Against a string_view, compare view(): both conversions
  // would fit.
  friend constexpr bool operator==(const DateText& a, const DateText& b) noexcept {
    return std::bit_cast<std::uint64_t>(a.bytes_) == std::bit_cast<std::uint64_t>(b.bytes_);
  }

 private:
  static constexpr std::size_t size_byte = capacity;
  // The characters, then their count, then a zero byte.
  std::array<char, 8> bytes_{};
};

static_assert(sizeof(DateText) == sizeof(std::uint64_t));

}  // namespace lotwright
