#include "support/format/decimal_form.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <utility>

#include "support/format/internal/digit_text.h"
#include "support/numbers/extended_float.h"
#include "support/numbers/uint128.h"
#include "support/run/run_failure.h"

namespace lotwright {
namespace {

// 10^r = 5^r * 2^r exactly for r = 0..27 (5^27 < 2^63).
constexpr int exact_powers = 28;
constexpr std::array<ExtendedFloat, exact_powers> exact_powers_of_ten = [] {
  std::array<ExtendedFloat, exact_powers> table;
  std::uint64_t power_of_five = 1;
  for (int r = 0; r < exact_powers; ++r) {
    table[r] = ExtendedFloat::from_parts(false, power_of_five, r);
    power_of_five *= 5;
  }
  return table;
}();

// The same powers as divisors, each with its reciprocal.
template <std::size_t... r>
constexpr std::array<ExtendedDivisor, sizeof...(r)> divisors_of(std::index_sequence<r...>) {
  return {ExtendedDivisor(exact_powers_of_ten[r])...};
}
constexpr auto exact_divisors = divisors_of(std::make_index_sequence<exact_powers>{});

// 10^(28 j) for j = 1..11 as significand * 2^exponent, each the nearest 64-bit significand
// (ties to even), worked out in exact integer arithmetic.
struct BinaryPower {
  std::uint64_t significand;
  int exponent;
};
constexpr std::array<BinaryPower, 11> large_powers_of_ten{{
    {0x813F3978F8940984u, 30},   // 10^28
    {0x82818F1281ED44A0u, 123},  // 10^56
    {0x83C7088E1AAB65DBu, 216},  // 10^84
    {0x850FADC09923329Eu, 309},  // 10^112
    {0x865B86925B9BC5C2u, 402},  // 10^140
    {0x87AA9AFF79042287u, 495},  // 10^168
    {0x88FCF317F22241E2u, 588},  // 10^196
    {0x8A5296FFE33CC930u, 681},  // 10^224
    {0x8BAB8EEFB6409C1Au, 774},  // 10^252
    {0x8D07E33455637EB3u, 867},  // 10^280
    {0x8E679C2F5E44FF8Fu, 960},  // 10^308
}};

// 10^k for 0 <= k < 28 * 12: exact below 10^28, else within two roundings of 2^-64.
ExtendedFloat power_of_ten(int k) {
  const int large = k / exact_powers;
  const int small = k % exact_powers;
  const ExtendedFloat& exact = exact_powers_of_ten[small];
  if (large == 0) return exact;
  const BinaryPower& p = large_powers_of_ten[large - 1];
  return ExtendedFloat::from_parts(false, p.significand, p.exponent) * exact;
}

// A binary fraction of 128 bits: value = (high * 2^64 + low) / 2^128, in [0, 1).
using Fraction = Uint128;

// Multiplies the fraction by 10 and returns the integer part that leaves it (0..9).
int times_ten(Fraction& f) {
  const Uint128 low = multiply_64x64(f.low, 10);
  const Uint128 high = add(multiply_64x64(f.high, 10), Uint128{0, low.high});
  f = {high.low, low.low};
  return static_cast<int>(high.high);
}

enum class Fit { inside, too_big, too_small };

// Scales magnitude by 10^-e and, when the result lies in [0.1, 1), stores it exactly as a
// binary fraction.
Fit scale_into_fraction(const ExtendedFloat& magnitude, int e, Fraction& fraction) {
  ExtendedFloat scaled = magnitude;
  if (e > 0)
    scaled = e < exact_powers ? magnitude / exact_divisors[e] : magnitude / power_of_ten(e);
  if (e < 0) scaled = magnitude * power_of_ten(-e);
  // scaled = significand * 2^exponent with the top bit set: 1 or more from exponent -63 on,
  // below 2^-4 < 0.1 under exponent -67.
  const int exponent = scaled.exponent();
  if (exponent >= -63) return Fit::too_big;
  if (exponent < -67) return Fit::too_small;
  fraction = shift_left(Uint128{0, scaled.significand()}, 128 + exponent);  // by 61..64 bits
  Fraction first_digit = fraction;
  return times_ten(first_digit) == 0 ? Fit::too_small : Fit::inside;
}

// floor(log10 |x|) + 1 or one less, from the binary exponent q of |x| in [2^(q-1), 2^q)
// (78913 / 2^18 ~ log10 2). The magnitude is significand * 2^exponent with the top bit of its
// 64-bit significand set, so q is its exponent + 64, subnormal values included.
int estimate_exponent(const ExtendedFloat& magnitude) {
  const int binary_exponent = magnitude.exponent() + 64;
  return (((binary_exponent - 1) * 78913) >> 18) + 1;
}

// The 16 digits of the fraction F as one number, floor(F * 10^16). Digit by digit, the
// multiplications by 10 of the fraction are exact and each takes the integer part away, so
// they give the digits of this same product.
std::uint64_t first_sixteen_digits(const Fraction& f) {
  constexpr std::uint64_t ten_to_the_16 = 10'000'000'000'000'000u;
  const Uint128 low = multiply_64x64(f.low, ten_to_the_16);
  const Uint128 high = multiply_64x64(f.high, ten_to_the_16);
  const std::uint64_t middle = high.low + low.high;
  return high.high + (middle < high.low ? 1 : 0);
}

// Sets the digits of the form from the 16 digits as one number, its first digit not 0, and
// drops the trailing zeros: the zeros come off the number first, in steps of 8, 4, 2 and 1,
// and only the digits that stay are written.
void set_digits(DecimalForm& form, std::uint64_t digits) {
  int count = DecimalForm::max_digits;
  for (const auto& [power, places] :
       {std::pair<std::uint64_t, int>{100'000'000, 8}, {10'000, 4}, {100, 2}, {10, 1}}) {
    if (digits % power == 0) {
      digits /= power;
      count -= places;
    }
  }
  form.count = count;
  write_digits_before(form.digits.data() + count, digits);
}

void drop_trailing_zeros(DecimalForm& form) {
  while (form.count > 1 && form.digits[form.count - 1] == '0') --form.count;
}

DecimalForm power_of_ten_form(bool negative, int exponent) {
  DecimalForm form;
  form.negative = negative;
  form.digits[0] = '1';
  form.exponent = exponent;
  return form;
}

constexpr std::uint64_t ten_to_the_15 = 1'000'000'000'000'000u;

}  // namespace

DecimalDigits to_decimal_digits(double x) {
  if (!std::isfinite(x)) throw RunFailure(FailureNumber::illegal_function_call);
  if (x == 0.0) return DecimalDigits{};
  const bool negative = std::signbit(x);
  const ExtendedFloat magnitude = ExtendedFloat::from_double(std::fabs(x));

  int e = estimate_exponent(magnitude);
  Fraction fraction;
  Fit previous = Fit::inside;
  for (;;) {
    const Fit fit = scale_into_fraction(magnitude, e, fraction);
    if (fit == Fit::inside) break;
    // Too big at one exponent and too small at the next: the magnitude lies within the
    // scaling's rounding just below a power of ten, which is its 16-digit value.
    if (previous != Fit::inside && fit != previous) {
      return {negative, ten_to_the_15, fit == Fit::too_small ? e : e + 1};
    }
    previous = fit;
    e += fit == Fit::too_big ? 1 : -1;
  }

  // Half a unit of the 16th digit is 0.5 * 10^-16 * 2^64 = 922.3 units of 2^-64.
  const std::uint64_t half_unit = 922;
  const std::uint64_t high = fraction.high + half_unit;
  if (high < fraction.high) return {negative, ten_to_the_15, e + 1};
  fraction.high = high;
  return {negative, first_sixteen_digits(fraction), e};
}

DecimalForm to_decimal_form(double x) {
  return decimal_form_of(to_decimal_digits(x));
}

DecimalForm decimal_form_of(const DecimalDigits& sixteen) {
  if (sixteen.digits == 0) return DecimalForm{};
  DecimalForm form;
  form.negative = sixteen.negative;
  form.exponent = sixteen.exponent;
  set_digits(form, sixteen.digits);
  return form;
}

DecimalForm round_to_digits(const DecimalForm& form, int keep) {
  if (keep >= form.count) return form;
  DecimalForm rounded;
  rounded.negative = form.negative;
  if (keep < 0) return rounded;
  if (form.digits[keep] < '5') {
    if (keep == 0) return rounded;
    rounded = form;
    rounded.count = keep;
    drop_trailing_zeros(rounded);
    return rounded;
  }
  // Add 1 to the first keep digits: the nines at their end become zeros, dropped as trailing.
  int last = keep;
  while (last > 0 && form.digits[last - 1] == '9') --last;
  if (last == 0) return power_of_ten_form(form.negative, form.exponent + 1);
  rounded = form;
  rounded.count = last;
  ++rounded.digits[last - 1];
  return rounded;
}

}  // namespace lotwright
