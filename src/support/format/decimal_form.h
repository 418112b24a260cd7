// The decimal form of a double: a sign, at most 16 significant digits and a power of ten,
// rounded half up at the 16th digit. The numeric fields of a template are laid out from it,
// and their rounding to the field's decimals works on these digits, not on the binary value.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace lotwright {

// value = (negative ? -1 : 1) * 0.d1...dn * 10^exponent.
// Invariants of a form from to_decimal_form: 1 <= count <= 16; apart from zero, d1 and dn
// are not '0'; zero is the single digit '0' with exponent 0 and no sign. A form rounded by
// round_to_digits may be zero and still carry the minus of the value it came from.
struct DecimalForm {
  static constexpr int max_digits = 16;

  bool negative = false;
  int count = 1;                               // n, the digits in use
  std::array<char, max_digits> digits{{'0'}};  // d1..dn as the characters '0'..'9'
  int exponent = 0;                            // E; for a value of 1 or more, its integer digits

  bool is_zero() const { return digits[0] == '0'; }
  std::string_view digit_text() const { return {digits.data(), static_cast<std::size_t>(count)}; }
  // Digit number i (from 1), or '0' outside 1..n: the zeros a layout writes past the digits.
  char digit(int i) const { return i >= 1 && i <= count ? digits[i - 1] : '0'; }

  // Equal forms have the same sign, digits and exponent; the array past n does not count.
  friend bool operator==(const DecimalForm& a, const DecimalForm& b) {
    return a.negative == b.negative && a.exponent == b.exponent && a.digit_text() == b.digit_text();
  }
};

// Zero (negative zero too) gives '0'; any other finite x gives its magnitude rounded to 16
// significant digits, halves up, worked out in 64-bit-significand arithmetic: the magnitude is
// scaled by a power of ten into [0.1, 1), 922 * 2^-64 (0.4998 of a unit of the 16th digit) is
// added, and the digits are the integer parts of successive multiplications by 10. So 2.675,
// stored a little below, gives 2675 with exponent 1. x must be finite: an infinity or a NaN
// raises RunFailure "Illegal function call" (the formatter writes those values itself).
DecimalForm to_decimal_form(double x);

// The same 16 digits as one number, trailing zeros kept: |x| = digits * 10^(exponent - 16) to
// 16 significant digits, with 10^15 <= digits < 10^16; zero gives digits 0, exponent 0 and no
// sign. The form of to_decimal_form is these digits with the trailing zeros dropped.
struct DecimalDigits {
  bool negative = false;
  std::uint64_t digits = 0;
  int exponent = 0;
};
DecimalDigits to_decimal_digits(double x);
// The form of those digits: to_decimal_form(x) is decimal_form_of(to_decimal_digits(x)).
DecimalForm decimal_form_of(const DecimalDigits& sixteen);

// The form rounded to its first `keep` digits, on the decimal digits: digit keep + 1 of 5 or
// more adds 1 with carry (all nines, and keep = 0, give the digit 1 with exponent + 1), less
// drops it and the rest (keep = 0 then gives zero); keep < 0 gives zero and keep >= n leaves
// the form as it is. Trailing zeros are dropped. The sign is kept, also on a zero result.
DecimalForm round_to_digits(const DecimalForm& form, int keep);

}  // namespace lotwright
