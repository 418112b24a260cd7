// ExtendedFloat: a binary floating-point value with a 64-bit significand, every operation
// rounded to nearest with ties to even. It is the working precision of number scanning,
// cent rounding and decimal formatting, and it is the same on every CPU: it never uses
// long double.
#pragma once

#include <bit>
#include <cassert>
#include <cmath>
#include <compare>
#include <cstdint>

#include "support/numbers/uint128.h"

namespace lotwright {

// Values are finite and signed (zero too, with the sign rules of binary floating point under
// rounding to nearest). The exponent range is that of int, far wider than any value of the
// program needs; there are no infinities, no NaN and no subnormal values.
class ExtendedFloat {
 public:
  constexpr ExtendedFloat() = default;  // +0

  // Exact; x must be finite. Defined here, as the product is, so that the conversions of
  // the number fields and of money rounding are inlined.
  static ExtendedFloat from_double(double x) {
    assert(std::isfinite(x));
    const auto bits = std::bit_cast<std::uint64_t>(x);
    const bool negative = (bits >> 63) != 0;
    const int biased_exponent = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (biased_exponent == 0) return from_parts(negative, fraction, -1074);  // zero, subnormal
    return from_parts(negative, fraction | (std::uint64_t{1} << 52), biased_exponent - 1075);
  }
  static ExtendedFloat from_int64(std::int64_t n) {  // exact
    // The magnitude in unsigned arithmetic, so that the most negative value has one too.
    const auto magnitude =
        n < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    return from_parts(n < 0, magnitude, 0);
  }
  static ExtendedFloat from_uint64(std::uint64_t n);  // exact
  // negative * significand * 2^exponent, rounded to 64 bits when it is wider.
  static constexpr ExtendedFloat from_parts(bool negative, std::uint64_t significand,
                                            int exponent) {
    ExtendedFloat result;
    result.negative_ = negative;
    if (significand == 0) return result;
    const int shift = std::countl_zero(significand);
    result.significand_ = significand << shift;
    result.exponent_ = exponent - shift;
    return result;
  }

  friend ExtendedFloat operator+(const ExtendedFloat& a, const ExtendedFloat& b);
  friend ExtendedFloat operator-(const ExtendedFloat& a, const ExtendedFloat& b);
  // Defined here so that the scanner's products are inlined.
  friend ExtendedFloat operator*(const ExtendedFloat& a, const ExtendedFloat& b) {
    constexpr std::uint64_t top_bit = std::uint64_t{1} << 63;
    ExtendedFloat result;
    result.negative_ = a.negative_ != b.negative_;
    if (a.is_zero() || b.is_zero()) return result;
    // Both significands lie in [2^63, 2^64), so the product lies in [2^126, 2^128): at most
    // one place to normalize, then the low half decides the rounding.
    Uint128 product = multiply_64x64(a.significand_, b.significand_);
    result.exponent_ = a.exponent_ + b.exponent_ + 64;
    if ((product.high & top_bit) == 0) {
      product = shift_left(product, 1);
      --result.exponent_;
    }
    result.significand_ = product.high;
    if (product.low > top_bit || (product.low == top_bit && (product.high & 1) != 0)) {
      if (++result.significand_ == 0) {  // carried out of 64 bits: 2^64 = 2^63 * 2
        result.significand_ = top_bit;
        ++result.exponent_;
      }
    }
    return result;
  }
  // b must not be zero.
  friend ExtendedFloat operator/(const ExtendedFloat& a, const ExtendedFloat& b);
  ExtendedFloat operator-() const;

  ExtendedFloat floor() const;  // toward minus infinity
  friend std::partial_ordering operator<=>(const ExtendedFloat& a, const ExtendedFloat& b);
  friend bool operator==(const ExtendedFloat& a, const ExtendedFloat& b);

  // The nearest double, ties to even, subnormals included; an infinity with the value's
  // sign when its magnitude is 2^1024 - 2^970 or more (callers decide whether that fails).
  double to_double() const;

  constexpr bool is_zero() const { return significand_ == 0; }
  constexpr bool is_negative() const { return negative_; }
  // value = significand * 2^exponent, with the top bit of significand set unless zero.
  constexpr std::uint64_t significand() const { return significand_; }
  constexpr int exponent() const { return exponent_; }

 private:
  // In this order the value fits in 16 bytes and travels in two registers.
  std::uint64_t significand_ = 0;
  int exponent_ = 0;
  bool negative_ = false;
};

namespace extended_float_detail {

// a / b rounded to a 64-bit significand, ties to even; b is not zero. divide_digit(N) gives
// the quotient and remainder of N / B for the significand B of b, when N.high < B. One 64-bit
// quotient digit Q of A / B (A, B the significands, both in [2^63, 2^64)), scaled into
// [2^63, 2^64), and its remainder R < B: the rest of the quotient, R / B, is above, at or
// below one half exactly as 2R is above, at or below B, which is all that rounding to
// nearest, ties to even, asks of the bits below Q.
template <typename DivideDigit>
ExtendedFloat divide(const ExtendedFloat& a, const ExtendedFloat& b, DivideDigit divide_digit) {
  constexpr std::uint64_t top_bit = std::uint64_t{1} << 63;
  const bool negative = a.is_negative() != b.is_negative();
  if (a.is_zero()) return ExtendedFloat::from_parts(negative, 0, 0);
  const std::uint64_t dividend = a.significand();
  const std::uint64_t divisor = b.significand();
  int exponent = a.exponent() - b.exponent();
  Uint128 numerator{dividend, 0};  // A * 2^64
  if (dividend >= divisor) {       // A * 2^63 / B keeps the digit below 2^64
    numerator = {dividend >> 1, dividend << 63};
    exponent -= 63;
  } else {
    exponent -= 64;
  }
  const Quotient64 digit = divide_digit(numerator);
  const std::uint64_t rest_to_half = divisor - digit.remainder;  // 2R > B: R > B - R
  std::uint64_t significand = digit.quotient;
  if (digit.remainder > rest_to_half ||
      (digit.remainder == rest_to_half && (significand & 1) != 0)) {
    if (++significand == 0) {  // carried out of 64 bits: 2^64 = 2^63 * 2
      significand = top_bit;
      ++exponent;
    }
  }
  return ExtendedFloat::from_parts(negative, significand, exponent);
}

}  // namespace extended_float_detail

// A divisor for many divisions, with the reciprocal of its significand worked out once:
// a / divisor is exactly a / divisor.value(), by products instead of a hardware division.
class ExtendedDivisor {
 public:
  // value must not be zero.
  constexpr explicit ExtendedDivisor(const ExtendedFloat& value)
      : value_(value), prepared_(prepare_divisor(value.significand())) {}

  constexpr const ExtendedFloat& value() const { return value_; }
  // Defined here so that the divisions by the powers of ten are inlined.
  friend ExtendedFloat operator/(const ExtendedFloat& a, const ExtendedDivisor& b) {
    return extended_float_detail::divide(a, b.value_, [&b](Uint128 numerator) {
      return divide_128_by_prepared(numerator, b.prepared_);
    });
  }

 private:
  ExtendedFloat value_;
  PreparedDivisor prepared_;
};

}  // namespace lotwright
