#include "support/format/decimal_form.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "support/numbers/extended_float.h"
#include "support/numbers/uint128.h"
#include "support/run_failure.h"

namespace lotwright {
namespace {

// 10^r = 5^r * 2^r exactly for r = 0..27 (5^27 < 2^63).
constexpr int exact_powers = 28;
const std::array<ExtendedFloat, exact_powers>& exact_powers_of_ten() {
  static const std::array<ExtendedFloat, exact_powers> powers = [] {
    std::array<ExtendedFloat, exact_powers> table;
    std::uint64_t power_of_five = 1;
    for (int r = 0; r < exact_powers; ++r) {
      table[r] = ExtendedFloat::from_parts(false, power_of_five, r);
      power_of_five *= 5;
    }
    return table;
  }();
  return powers;
}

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
  const ExtendedFloat& exact = exact_powers_of_ten()[small];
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
  if (e > 0) scaled = magnitude / power_of_ten(e);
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

// floor(log10 |x|) + 1 or one less, from the binary exponent (78913 / 2^18 ~ log10 2).
int estimate_exponent(double x) {
  int binary_exponent = 0;
  std::frexp(x, &binary_exponent);  // |x| in [2^(q-1), 2^q)
  return (((binary_exponent - 1) * 78913) >> 18) + 1;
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

}  // namespace

DecimalForm to_decimal_form(double x) {
  if (!std::isfinite(x)) throw RunFailure(FailureNumber::illegal_function_call);
  if (x == 0.0) return DecimalForm{};
  const bool negative = std::signbit(x);
  const ExtendedFloat magnitude = ExtendedFloat::from_double(std::fabs(x));

  int e = estimate_exponent(x);
  Fraction fraction;
  Fit previous = Fit::inside;
  for (;;) {
    const Fit fit = scale_into_fraction(magnitude, e, fraction);
    if (fit == Fit::inside) break;
    // Too big at one exponent and too small at the next: the magnitude lies within the
    // scaling's rounding just below a power of ten, which is its 16-digit value.
    if (previous != Fit::inside && fit != previous) {
      return power_of_ten_form(negative, fit == Fit::too_small ? e : e + 1);
    }
    previous = fit;
    e += fit == Fit::too_big ? 1 : -1;
  }

  // Half a unit of the 16th digit is 0.5 * 10^-16 * 2^64 = 922.3 units of 2^-64.
  const std::uint64_t half_unit = 922;
  const std::uint64_t high = fraction.high + half_unit;
  if (high < fraction.high) return power_of_ten_form(negative, e + 1);
  fraction.high = high;

  DecimalForm form;
  form.negative = negative;
  form.count = DecimalForm::max_digits;
  form.exponent = e;
  for (char& digit : form.digits) digit = static_cast<char>('0' + times_ten(fraction));
  drop_trailing_zeros(form);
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
