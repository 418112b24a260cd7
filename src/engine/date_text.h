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
  constexpr DateText(std::string_view text) noexcept
      : size_(static_cast<std::uint8_t>(std::min(text.size(), capacity))) {
    if (size_ == capacity) {
      std::copy_n(text.data(), capacity, chars_.data());  // every date of a file: one move
    } else {
      for (std::size_t i = 0; i < size_; ++i) chars_[i] = text[i];
    }
  }
  constexpr DateText(const char* text) noexcept : DateText(std::string_view(text)) {}
  DateText(const std::string& text) noexcept : DateText(std::string_view(text)) {}

  constexpr operator std::string_view() const noexcept { return {chars_.data(), size_}; }
  constexpr std::string_view view() const noexcept { return *this; }
  constexpr std::size_t size() const noexcept { return size_; }

  // The characters past the size are always zero bytes, so equal dates are equal values,
  // eight bytes compared as one number. Against a string_view, compare view(): both
  // conversions would fit.
  friend constexpr bool operator==(const DateText& a, const DateText& b) noexcept {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
  }

 private:
  std::array<char, capacity> chars_{};
  std::uint8_t size_ = 0;
  std::uint8_t always_zero_ = 0;  // makes the eight bytes
};

static_assert(sizeof(DateText) == sizeof(std::uint64_t));

}  // namespace lotwright
