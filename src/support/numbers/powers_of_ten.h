// The powers of ten of number scanning: 10^1..10^7, 10^8..10^56 (steps of 8), 10^64..10^320
// (steps of 64) and the same negative powers, each the value with a 64-bit significand
// nearest to the exact power, and the scaling of a value by 10^t as at most three products.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "support/numbers/extended_float.h"

namespace lotwright {

struct PowerOfTen {
  int decimal_exponent;
  std::uint64_t significand;  // top bit set
  int binary_exponent;        // the entry is significand * 2^binary_exponent
};

inline constexpr std::size_t power_of_ten_count = 38;

// The positive powers in increasing order, then the negative ones by increasing magnitude.
std::span<const PowerOfTen, power_of_ten_count> power_of_ten_table();

// x * 10^t for |t| <= 383: write |t| in octal digits d0 (lowest), d1, d2 and, for each that
// is not 0, from the lowest up, multiply by the entry 10^(dk * 8^k) (10^-(dk * 8^k) when t is
// negative, which never divides), each product rounded to 64 bits.
ExtendedFloat scale_by_power_of_ten(const ExtendedFloat& x, int t);

}  // namespace lotwright
