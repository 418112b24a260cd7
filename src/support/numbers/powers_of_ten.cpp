#include "support/numbers/powers_of_ten.h"

#include <array>
#include <bit>
#include <cassert>

namespace lotwright {
namespace {

// A natural number of up to 44 * 32 bits, enough for 2^1346, the largest value formed
// below. Everything is constexpr: the compiler works the table out from the exact powers.
class Natural {
 public:
  constexpr explicit Natural(std::uint32_t value) { limbs_[0] = value; }

  static constexpr Natural power_of_two(int exponent) {
    Natural result(0);
    result.limbs_[static_cast<std::size_t>(exponent / 32)] = std::uint32_t{1} << (exponent % 32);
    return result;
  }

  constexpr void multiply(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs_) {
      carry += std::uint64_t{limb} * factor;
      limb = static_cast<std::uint32_t>(carry);
      carry >>= 32;
    }
  }

  // Divides in place; true when the division left a remainder.
  constexpr bool divide(std::uint32_t divisor) {
    std::uint64_t remainder = 0;
    for (std::size_t i = limb_count; i-- > 0;) {
      const std::uint64_t current = (remainder << 32) | limbs_[i];
      limbs_[i] = static_cast<std::uint32_t>(current / divisor);
      remainder = current % divisor;
    }
    return remainder != 0;
  }

  constexpr bool bit(int index) const {
    return index >= 0 && ((limbs_[static_cast<std::size_t>(index / 32)] >> (index % 32)) & 1) != 0;
  }

  constexpr int bit_length() const {
    for (std::size_t i = limb_count; i-- > 0;) {
      if (limbs_[i] != 0) return static_cast<int>(i) * 32 + 32 - std::countl_zero(limbs_[i]);
    }
    return 0;
  }

  constexpr bool any_bit_below(int index) const {
    const auto whole_limbs = static_cast<std::size_t>(index / 32);
    for (std::size_t i = 0; i < whole_limbs; ++i) {
      if (limbs_[i] != 0) return true;
    }
    const std::uint32_t mask = (std::uint32_t{1} << (index % 32)) - 1;
    return (limbs_[whole_limbs] & mask) != 0;
  }

 private:
  static constexpr std::size_t limb_count = 44;
  std::array<std::uint32_t, limb_count> limbs_{};
};

constexpr std::uint32_t small_power_of_ten(int k) {  // k <= 9
  std::uint32_t power = 1;
  for (int i = 0; i < k; ++i) power *= 10;
  return power;
}

// The entry nearest to (n + f) * 2^scale, where 0 < f < 1 when `inexact` and f = 0 otherwise:
// the top 64 bits of n, rounded on the bits below them and f, ties to even.
constexpr PowerOfTen nearest_entry(int decimal_exponent, const Natural& n, bool inexact,
                                   int scale) {
  const int length = n.bit_length();
  std::uint64_t significand = 0;
  for (int i = 1; i <= 64; ++i) {
    significand = (significand << 1) | (n.bit(length - i) ? 1 : 0);
  }
  int exponent = length - 64 + scale;
  const int guard = length - 65;  // the first bit below the significand
  const bool sticky = inexact || (guard > 0 && n.any_bit_below(guard));
  if (n.bit(guard) && (sticky || (significand & 1) != 0)) {
    ++significand;
    if (significand == 0) {  // carried out: 2^64 = 2^63 * 2
      significand = std::uint64_t{1} << 63;
      ++exponent;
    }
  }
  return {decimal_exponent, significand, exponent};
}

// 10^k, exactly, by factors of 10^9.
constexpr PowerOfTen positive_power(int k) {
  Natural power(1);
  for (int left = k; left > 0; left -= 9) power.multiply(small_power_of_ten(left < 9 ? left : 9));
  return nearest_entry(k, power, false, 0);
}

// 10^-k = floor(2^m / 10^k) * 2^-m plus a fraction, with m large enough that the quotient
// has more than 66 bits (4k > k log2(10)). The quotient is taken by short divisions by
// factors of 10^9: floor(floor(a / b) / c) = floor(a / (b * c)), and the exact quotient has a
// fraction when any step leaves a remainder.
constexpr PowerOfTen negative_power(int k) {
  const int m = 4 * k + 66;
  Natural quotient = Natural::power_of_two(m);
  bool inexact = false;
  for (int left = k; left > 0; left -= 9) {
    inexact = quotient.divide(small_power_of_ten(left < 9 ? left : 9)) || inexact;
  }
  return nearest_entry(-k, quotient, inexact, -m);
}

constexpr std::array<int, 19> table_exponents{1,  2,  3,  4,  5,  6,   7,   8,   16, 24,
                                              32, 40, 48, 56, 64, 128, 192, 256, 320};

constexpr std::array<PowerOfTen, power_of_ten_count> make_table() {
  std::array<PowerOfTen, power_of_ten_count> table{};
  for (std::size_t i = 0; i < table_exponents.size(); ++i) {
    table[i] = positive_power(table_exponents[i]);
    table[i + table_exponents.size()] = negative_power(table_exponents[i]);
  }
  return table;
}

constexpr std::array<PowerOfTen, power_of_ten_count> table = make_table();

constexpr std::array<ExtendedFloat, power_of_ten_count> entries = [] {
  std::array<ExtendedFloat, power_of_ten_count> values{};
  for (std::size_t i = 0; i < power_of_ten_count; ++i) {
    values[i] = ExtendedFloat::from_parts(false, table[i].significand, table[i].binary_exponent);
  }
  return values;
}();

}  // namespace

std::span<const PowerOfTen, power_of_ten_count> power_of_ten_table() {
  return table;
}

ExtendedFloat scale_by_power_of_ten(const ExtendedFloat& x, int t) {
  assert(t >= -383 && t <= 383);
  // Entries of one octal place are 7 apart in the table; the negative half starts at 19.
  const std::size_t sign_offset = t < 0 ? table_exponents.size() : 0;
  unsigned magnitude = static_cast<unsigned>(t < 0 ? -t : t);
  ExtendedFloat result = x;
  for (std::size_t place = 0; magnitude != 0; ++place, magnitude >>= 3) {
    const unsigned digit = magnitude & 7;
    if (digit == 0) continue;
    result = result * entries[sign_offset + place * 7 + digit - 1];
  }
  return result;
}

}  // namespace lotwright
