#include "support/numbers/powers_of_ten.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <vector>

namespace lotwright {
namespace {

// A small natural number for the test's own derivation of the table. It works from 5^k
// rather than 10^k: 10^k = 5^k * 2^k, and 10^-k = 2^-k / 5^k, the quotient taken bit by
// bit by restoring long division.
class Natural {
 public:
  explicit Natural(std::uint32_t value) : limbs_(48, 0) { limbs_[0] = value; }

  void multiply(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs_) {
      carry += std::uint64_t{limb} * factor;
      limb = static_cast<std::uint32_t>(carry);
      carry >>= 32;
    }
  }

  void double_value() { multiply(2); }

  void subtract(const Natural& other) {  // other <= *this
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
      std::int64_t difference = std::int64_t{limbs_[i]} - other.limbs_[i] - borrow;
      borrow = difference < 0 ? 1 : 0;
      if (difference < 0) difference += std::int64_t{1} << 32;
      limbs_[i] = static_cast<std::uint32_t>(difference);
    }
  }

  friend bool operator<(const Natural& a, const Natural& b) {
    return std::lexicographical_compare(a.limbs_.rbegin(), a.limbs_.rend(), b.limbs_.rbegin(),
                                        b.limbs_.rend());
  }
  friend bool operator==(const Natural& a, const Natural& b) = default;

  bool bit(int index) const {
    return index >= 0 && ((limbs_[static_cast<std::size_t>(index / 32)] >> (index % 32)) & 1) != 0;
  }

  int bit_length() const {
    for (int index = static_cast<int>(limbs_.size()) * 32; index-- > 0;) {
      if (bit(index)) return index + 1;
    }
    return 0;
  }

  void set_bit(int index) {
    limbs_[static_cast<std::size_t>(index / 32)] |= std::uint32_t{1} << (index % 32);
  }

 private:
  std::vector<std::uint32_t> limbs_;
};

// significand * 2^exponent rounded up by one unit when the part below was above half a unit
// or exactly half with an odd significand.
PowerOfTen finish(int k, std::uint64_t significand, int exponent, bool above, bool half) {
  if (above || (half && (significand & 1) != 0)) {
    ++significand;
    if (significand == 0) return {k, std::uint64_t{1} << 63, exponent + 1};
  }
  return {k, significand, exponent};
}

PowerOfTen expected_entry(int k) {
  Natural five_power(1);
  for (int i = 0; i < (k > 0 ? k : -k); ++i) five_power.multiply(5);
  const int length = five_power.bit_length();
  if (k > 0) {  // the top 64 bits of 5^k, times 2^k
    std::uint64_t significand = 0;
    for (int i = 1; i <= 64; ++i) {
      significand = (significand << 1) | (five_power.bit(length - i) ? 1 : 0);
    }
    const int guard = length - 65;
    bool below_guard = false;
    for (int i = 0; i < guard; ++i) below_guard = below_guard || five_power.bit(i);
    const bool guard_set = five_power.bit(guard);
    return finish(k, significand, length - 64 + k, guard_set && below_guard,
                  guard_set && !below_guard);
  }
  // 2^(L-1) < 5^k < 2^L: 64 bits of 2^L / 5^k in [1, 2), then the remainder rounds.
  Natural remainder(0);
  remainder.set_bit(length);
  std::uint64_t quotient = 0;
  for (int i = 0; i < 64; ++i) {
    quotient <<= 1;
    if (!(remainder < five_power)) {
      remainder.subtract(five_power);
      quotient |= 1;
    }
    remainder.double_value();
  }
  return finish(k, quotient, -(length + 63) + k, five_power < remainder, remainder == five_power);
}

TEST(PowersOfTen, EveryEntryIsTheNearest64BitValue) {
  const int exponents[] = {1, 2, 3, 4, 5, 6, 7, 8, 16, 24, 32, 40, 48, 56, 64, 128, 192, 256, 320};
  const auto table = power_of_ten_table();
  for (std::size_t i = 0; i < std::size(exponents); ++i) {
    for (const int sign : {1, -1}) {
      const PowerOfTen& entry = table[i + (sign < 0 ? std::size(exponents) : 0)];
      const PowerOfTen expected = expected_entry(sign * exponents[i]);
      EXPECT_EQ(entry.decimal_exponent, expected.decimal_exponent);
      EXPECT_EQ(entry.significand, expected.significand) << "10^" << expected.decimal_exponent;
      EXPECT_EQ(entry.binary_exponent, expected.binary_exponent)
          << "10^" << expected.decimal_exponent;
    }
  }
}

TEST(PowersOfTen, KnownEntries) {
  const auto table = power_of_ten_table();
  // 10^24 = 5^24 * 2^24 is the largest exact entry; 10^-1 is the familiar 0xCCCC...CD.
  EXPECT_EQ(table[9].decimal_exponent, 24);
  EXPECT_EQ(table[9].significand, 0xD3C21BCECCEDA100u);
  EXPECT_EQ(table[9].binary_exponent, 16);
  EXPECT_EQ(table[19].decimal_exponent, -1);
  EXPECT_EQ(table[19].significand, 0xCCCCCCCCCCCCCCCDu);
  EXPECT_EQ(table[19].binary_exponent, -67);
}

#if LDBL_MANT_DIG == 64
// A second, independent derivation: the compiler's correctly rounded long double literals.
TEST(PowersOfTen, AgreeWithLongDoubleLiterals) {
  const long double literals[] = {
      1e1L,   1e2L,   1e3L,   1e4L,   1e5L,    1e6L,    1e7L,    1e8L,    1e16L,  1e24L,
      1e32L,  1e40L,  1e48L,  1e56L,  1e64L,   1e128L,  1e192L,  1e256L,  1e320L, 1e-1L,
      1e-2L,  1e-3L,  1e-4L,  1e-5L,  1e-6L,   1e-7L,   1e-8L,   1e-16L,  1e-24L, 1e-32L,
      1e-40L, 1e-48L, 1e-56L, 1e-64L, 1e-128L, 1e-192L, 1e-256L, 1e-320L,
  };
  const auto table = power_of_ten_table();
  for (std::size_t i = 0; i < power_of_ten_count; ++i) {
    int exponent = 0;
    const long double fraction = std::frexp(literals[i], &exponent);
    EXPECT_EQ(table[i].significand, static_cast<std::uint64_t>(std::ldexp(fraction, 64)))
        << "10^" << table[i].decimal_exponent;
    EXPECT_EQ(table[i].binary_exponent, exponent - 64) << "10^" << table[i].decimal_exponent;
  }
}
#endif

// Scaling multiplies by the entries of the octal digits of |t|, lowest first.
TEST(PowersOfTen, ScalingUsesTheEntriesOfTheOctalDigits) {
  const auto table = power_of_ten_table();
  auto entry = [&](std::size_t index) {
    return ExtendedFloat::from_parts(false, table[index].significand, table[index].binary_exponent);
  };
  auto same = [](const ExtendedFloat& a, const ExtendedFloat& b) {
    return a.is_negative() == b.is_negative() && a.significand() == b.significand() &&
           a.exponent() == b.exponent();
  };
  const ExtendedFloat x = ExtendedFloat::from_uint64(123456789012345678);
  EXPECT_TRUE(same(scale_by_power_of_ten(x, 0), x));
  EXPECT_TRUE(same(scale_by_power_of_ten(x, 5), x * entry(4)));
  EXPECT_TRUE(same(scale_by_power_of_ten(x, 8), x * entry(7)));
  // 0o532 = 346: 10^2, then 10^24, then 10^320, each product rounded.
  EXPECT_TRUE(same(scale_by_power_of_ten(x, -346), x * entry(20) * entry(28) * entry(37)));
  EXPECT_TRUE(same(scale_by_power_of_ten(x, 346), x * entry(1) * entry(9) * entry(18)));
  // 0o111 = 73: 10^1, 10^8, 10^64.
  EXPECT_TRUE(same(scale_by_power_of_ten(-x, 73), -x * entry(0) * entry(7) * entry(14)));
  // 0o16 = 14: 10^-6 first, then 10^-8.
  EXPECT_TRUE(same(scale_by_power_of_ten(x, -14), x * entry(24) * entry(26)));
}

}  // namespace
}  // namespace lotwright
