// ExtendedFloat: a binary floating-point value with a 64-bit significand, every operation
// rounded to nearest with ties to even. It is the working precision of number scanning,
// cent rounding and decimal formatting, and it is the same on every CPU: it never uses
// long double.
#pragma once

#include <compare>
#include <cstdint>

namespace lotwright {

// Values are finite and signed (zero too, with the sign rules of binary floating point under
// rounding to nearest). The exponent range is that of int, far wider than any value of the
// program needs; there are no infinities, no NaN and no subnormal values.
class ExtendedFloat {
 public:
  constexpr ExtendedFloat() = default;  // +0

  static ExtendedFloat from_double(double x);         // exact; x must be finite
  static ExtendedFloat from_int64(std::int64_t n);    // exact
  static ExtendedFloat from_uint64(std::uint64_t n);  // exact
  // negative * significand * 2^exponent, rounded to 64 bits when it is wider.
  static ExtendedFloat from_parts(bool negative, std::uint64_t significand, int exponent);

  friend ExtendedFloat operator+(const ExtendedFloat& a, const ExtendedFloat& b);
  friend ExtendedFloat operator-(const ExtendedFloat& a, const ExtendedFloat& b);
  friend ExtendedFloat operator*(const ExtendedFloat& a, const ExtendedFloat& b);
  // b must not be zero.
  friend ExtendedFloat operator/(const ExtendedFloat& a, const ExtendedFloat& b);
  ExtendedFloat operator-() const;

  ExtendedFloat floor() const;  // toward minus infinity
  friend std::partial_ordering operator<=>(const ExtendedFloat& a, const ExtendedFloat& b);
  friend bool operator==(const ExtendedFloat& a, const ExtendedFloat& b);

  // The nearest double, ties to even, subnormals included; an infinity with the value's
  // sign when its magnitude is 2^1024 - 2^970 or more (callers decide whether that fails).
  double to_double() const;

  bool is_zero() const { return significand_ == 0; }
  bool is_negative() const { return negative_; }
  // value = significand * 2^exponent, with the top bit of significand set unless zero.
  std::uint64_t significand() const { return significand_; }
  int exponent() const { return exponent_; }

 private:
  bool negative_ = false;
  std::uint64_t significand_ = 0;
  int exponent_ = 0;
};

}  // namespace lotwright
