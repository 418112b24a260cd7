// A shorter way to the digits of an ordinary numeric field: the value rounded half up to the
// field's decimals straight from the double's exact binary value, taken only where it is
// provably the same integer as the rounding of the 16-digit decimal form, which every other
// value goes through. Internal to the format: offered for column_line.h's inline code only.
#pragma once

#include <bit>
#include <cstdint>
#include <optional>

#include "support/format/internal/digit_text.h"

namespace lotwright {

// floor(|x| * 10^decimals + 1/2), 0 <= decimals <= 3, when that is below 10^14 and equal to
// what rounding the 16-digit form of x to `decimals` decimals gives; nothing for any other x:
// zero, values below 2^-11 (the subnormal ones among them), 2^52 and more, infinities and
// NaN, and values within a rounding of a half. Below 2^-11 the shift that parts y's integer
// from its fraction would pass 63 bits; all of them show 0 at three decimals, the long way
// too. Defined here so that each field of a report line inlines it.
//
// Why the two roundings agree. Let v = |x| and y = v * 10^d. The 16-digit form D of x comes
// from v scaled by a power of ten into [0.1, 1) with at most three roundings to a 64-bit
// significand (relative error below 2^-61), plus 922 * 2^-64 (just under half a unit of the
// 16th digit), cut to 16 digits: so |D - v| is at most 0.51 units of the 16th digit, and
// since that unit is at most 10^-15 * v, |D * 10^d - y| < 10^-15 * y. The field rounds D by
// adding 1/2 at its last decimal and cutting, floor(D * 10^d + 1/2), whose value changes only
// where D * 10^d crosses a half, k + 1/2. When y lies farther than 2^-49 * y (> 10^-15 * y)
// from every half, D * 10^d lies on the same side of each half as y does, and both roundings
// give floor(y + 1/2). y < 10^14 keeps every digit of that integer among the 16 digits of D
// (the field's rounding then never reaches past them), and the digits of D past the field's
// decimals are all that the rounding drops.
//
// x = m * 2^-s with an integer m below 2^53, so y = P / 2^s with P = m * 10^d below 2^63 for
// d <= 3: the integer part of y is P >> s, its fraction F / 2^s with F the low s bits of P,
// and its distance to the half is |F - 2^(s-1)| / 2^s, compared with (P >> 49) + 1 in the
// same units.
inline std::optional<std::uint64_t> exact_field_rounding(double x, int decimals) {
  constexpr std::uint64_t largest_shown = 100'000'000'000'000u;  // 10^14, not included
  const auto bits = std::bit_cast<std::uint64_t>(x);
  const int biased_exponent = static_cast<int>((bits >> 52) & 0x7FF);
  // Zero and subnormal values, and infinities and NaN, have no shorter way.
  if (biased_exponent == 0 || biased_exponent == 0x7FF) return std::nullopt;
  // x = m * 2^-shift: the shift is below 1 from 2^52 on, past 63 below 2^-11.
  const int shift = 1075 - biased_exponent;
  if (shift < 1 || shift > 63 || decimals < 0 || decimals > 3) return std::nullopt;
  const std::uint64_t significand =
      (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);

  const std::uint64_t scaled =
      significand * integer_powers_of_ten[static_cast<std::size_t>(decimals)];
  const std::uint64_t integer_part = scaled >> shift;
  if (integer_part >= largest_shown) return std::nullopt;
  const std::uint64_t fraction = scaled & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  const bool above_half = fraction > half;
  const std::uint64_t distance = above_half ? fraction - half : half - fraction;
  if (distance <= (scaled >> 49) + 1) return std::nullopt;
  return integer_part + (above_half ? 1 : 0);
}

}  // namespace lotwright
