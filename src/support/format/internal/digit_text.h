// Decimal digits written from the last one backwards, two at a time from a table of the
// pairs "00" to "99": the digits of a field and of a decimal form, without a division per
// digit; and the powers of ten that a 64-bit integer holds, for cutting digits off.
// Internal to the format: offered for column_line.h's inline code only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace lotwright {

// 10^k for k = 0..19, every power of ten below 2^64.
inline constexpr std::array<std::uint64_t, 20> integer_powers_of_ten = [] {
  std::array<std::uint64_t, 20> powers{};
  std::uint64_t power = 1;
  for (std::uint64_t& p : powers) {
    p = power;
    power *= 10;
  }
  return powers;
}();

inline constexpr std::array<char, 200> digit_pairs = [] {
  std::array<char, 200> pairs{};
  for (int n = 0; n < 100; ++n) {
    pairs[2 * n] = static_cast<char>('0' + n / 10);
    pairs[2 * n + 1] = static_cast<char>('0' + n % 10);
  }
  return pairs;
}();

// Writes the decimal digits of value, at least one and at least `width` (zeros in front),
// so that they end just before `end`; returns where they start.
inline char* write_digits_before(char* end, std::uint64_t value, int width = 1) {
  while (value >= 100 || width > 2) {
    const auto two = static_cast<std::size_t>(value % 100);
    value /= 100;
    *--end = digit_pairs[2 * two + 1];
    *--end = digit_pairs[2 * two];
    width -= 2;
  }
  if (value >= 10 || width == 2) {
    *--end = digit_pairs[2 * value + 1];
    *--end = digit_pairs[2 * value];
  } else {
    *--end = static_cast<char>('0' + value);
  }
  return end;
}

}  // namespace lotwright
