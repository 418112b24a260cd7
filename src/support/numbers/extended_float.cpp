#include "support/numbers/extended_float.h"

#include <bit>
#include <cassert>
#include <limits>

#include "support/numbers/uint128.h"

namespace lotwright {
namespace {

constexpr std::uint64_t top_bit = std::uint64_t{1} << 63;

// negative * wide * 2^exponent rounded to a 64-bit significand, ties to even. wide is not
// zero. Any inexactness below bit 1 of wide must already be folded into bit 0 (a "sticky"
// bit), which then only ever breaks ties correctly because rounding keeps at least the bits
// from 63 upward.
ExtendedFloat round_wide(bool negative, Uint128 wide, int exponent) {
  const int leading_zeros = count_leading_zeros(wide);
  wide = shift_left(wide, leading_zeros);
  exponent -= leading_zeros;
  std::uint64_t significand = wide.high;
  exponent += 64;
  if (wide.low > top_bit || (wide.low == top_bit && (significand & 1) != 0)) {
    ++significand;
    if (significand == 0) {  // carried out of 64 bits: 2^64 = 2^63 * 2
      significand = top_bit;
      ++exponent;
    }
  }
  return ExtendedFloat::from_parts(negative, significand, exponent);
}

// |a| < |b|, both non-zero.
bool magnitude_less(const ExtendedFloat& a, const ExtendedFloat& b) {
  if (a.exponent() != b.exponent()) return a.exponent() < b.exponent();
  return a.significand() < b.significand();
}

// a + b when a and b have the same sign (add_magnitudes) or opposite signs (otherwise), with
// |a| >= |b|, both non-zero. The significands are aligned in 128 bits with a's at bits
// 62..125, leaving room for the carry; b's bits shifted out below bit 0 are folded into
// bit 0, which keeps the sum exact to within that sticky bit.
ExtendedFloat add_aligned(const ExtendedFloat& a, const ExtendedFloat& b, bool add_magnitudes) {
  constexpr int alignment = 62;
  const Uint128 wide_a = shift_left(Uint128{0, a.significand()}, alignment);
  const Uint128 unshifted_b = shift_left(Uint128{0, b.significand()}, alignment);
  // The exponents are at most a few thousand apart for any value of the program, but the
  // difference is formed in 64 bits so that no pair of values can overflow it.
  const std::int64_t distance = std::int64_t{a.exponent()} - b.exponent();
  Uint128 wide_b{0, 1};  // b lies entirely below bit 0: only its sticky bit remains
  if (distance < 126) {
    const int shift = static_cast<int>(distance);
    wide_b = shift_right(unshifted_b, shift);
    if (!is_zero(low_bits(unshifted_b, shift))) wide_b.low |= 1;
  }
  const Uint128 sum = add_magnitudes ? add(wide_a, wide_b) : subtract(wide_a, wide_b);
  if (is_zero(sum)) return ExtendedFloat{};  // exact cancellation gives +0
  return round_wide(a.is_negative(), sum, a.exponent() - alignment);
}

}  // namespace

ExtendedFloat ExtendedFloat::from_uint64(std::uint64_t n) {
  return from_parts(false, n, 0);
}

ExtendedFloat ExtendedFloat::operator-() const {
  ExtendedFloat result = *this;
  result.negative_ = !negative_;
  return result;
}

ExtendedFloat operator+(const ExtendedFloat& a, const ExtendedFloat& b) {
  if (a.is_zero()) {
    // -0 + -0 is -0; every other sum with a zero is the other operand (+0 for +0 + -0).
    if (b.is_zero()) return ExtendedFloat::from_parts(a.negative_ && b.negative_, 0, 0);
    return b;
  }
  if (b.is_zero()) return a;
  const bool same_sign = a.negative_ == b.negative_;
  return magnitude_less(a, b) ? add_aligned(b, a, same_sign) : add_aligned(a, b, same_sign);
}

ExtendedFloat operator-(const ExtendedFloat& a, const ExtendedFloat& b) {
  return a + -b;
}

ExtendedFloat operator/(const ExtendedFloat& a, const ExtendedFloat& b) {
  assert(!b.is_zero());
  return extended_float_detail::divide(a, b, [divisor = b.significand()](Uint128 numerator) {
    return divide_128_by_64(numerator, divisor);
  });
}

ExtendedFloat ExtendedFloat::floor() const {
  if (is_zero() || exponent_ >= 0) return *this;  // already an integer
  if (exponent_ <= -64) {                         // 0 < |x| < 1
    return negative_ ? from_int64(-1) : ExtendedFloat{};
  }
  const int fraction_bits = -exponent_;  // 1..63
  const std::uint64_t fraction_mask = (std::uint64_t{1} << fraction_bits) - 1;
  if ((significand_ & fraction_mask) == 0) return *this;
  const std::uint64_t integer_part = significand_ & ~fraction_mask;
  if (!negative_) return from_parts(false, integer_part, exponent_);
  // A negative value with a fraction goes one unit further from zero.
  const std::uint64_t one = std::uint64_t{1} << fraction_bits;
  const std::uint64_t magnitude = integer_part + one;
  if (magnitude == 0) return from_parts(true, top_bit, exponent_ + 1);  // carried to 2^64
  return from_parts(true, magnitude, exponent_);
}

std::partial_ordering operator<=>(const ExtendedFloat& a, const ExtendedFloat& b) {
  if (a.is_zero() && b.is_zero()) return std::partial_ordering::equivalent;
  if (a.is_zero())
    return b.negative_ ? std::partial_ordering::greater : std::partial_ordering::less;
  if (b.is_zero())
    return a.negative_ ? std::partial_ordering::less : std::partial_ordering::greater;
  if (a.negative_ != b.negative_) {
    return a.negative_ ? std::partial_ordering::less : std::partial_ordering::greater;
  }
  std::partial_ordering magnitude = std::partial_ordering::equivalent;
  if (magnitude_less(a, b)) {
    magnitude = std::partial_ordering::less;
  } else if (magnitude_less(b, a)) {
    magnitude = std::partial_ordering::greater;
  }
  if (!a.negative_) return magnitude;
  return 0 <=> magnitude;  // both negative: the larger magnitude is the smaller value
}

bool operator==(const ExtendedFloat& a, const ExtendedFloat& b) {
  return (a <=> b) == 0;
}

double ExtendedFloat::to_double() const {
  const std::uint64_t sign = negative_ ? top_bit : 0;
  if (is_zero()) return std::bit_cast<double>(sign);
  // The value's leading bit has weight 2^(exponent_ + 63); a double keeps 53 bits of it
  // when it is normal (weight at least 2^-1022) and fewer as it becomes subnormal.
  const std::int64_t leading = std::int64_t{exponent_} + 63;
  if (leading > 1023)
    return negative_ ? -std::numeric_limits<double>::infinity()
                     : std::numeric_limits<double>::infinity();
  const std::int64_t kept_bits = leading >= -1022 ? 53 : 53 - (-1022 - leading);
  if (kept_bits < 0) return std::bit_cast<double>(sign);  // below half the least subnormal
  const int dropped = 64 - static_cast<int>(kept_bits);   // 11..64
  const std::uint64_t kept = dropped == 64 ? 0 : significand_ >> dropped;
  const std::uint64_t rest =
      dropped == 64 ? significand_ : significand_ & ((std::uint64_t{1} << dropped) - 1);
  const std::uint64_t half = std::uint64_t{1} << (dropped - 1);
  const bool round_up = rest > half || (rest == half && (kept & 1) != 0);
  // Normal: biased exponent field and the 52 fraction bits, the leading 1 adding one to the
  // exponent field. Subnormal: the kept bits are the fraction itself. In both cases a carry
  // out of the fraction moves into the exponent field, which is exactly the rounded value.
  std::uint64_t bits =
      kept_bits == 53 ? (static_cast<std::uint64_t>(leading + 1022) << 52) + kept : kept;
  if (round_up) ++bits;
  if (bits >= (std::uint64_t{0x7FF} << 52)) {
    return negative_ ? -std::numeric_limits<double>::infinity()
                     : std::numeric_limits<double>::infinity();
  }
  return std::bit_cast<double>(sign | bits);
}

}  // namespace lotwright
