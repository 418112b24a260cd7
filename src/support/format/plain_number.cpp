#include "support/format/plain_number.h"

#include "support/format/decimal_form.h"

namespace lotwright {

std::string plain_number_text(double x, int decimals) {
  const DecimalForm form = to_decimal_form(x);
  // The field's one rounding: the digits up to its last decimal are kept.
  const DecimalForm rounded = round_to_digits(form, form.exponent + decimals);
  std::string text;
  if (rounded.negative) text += '-';
  // Digit i of the form stands for 10^(E - i): the integer digits are 1 to E, and decimal j
  // is digit E + j; zeros past the form's digits.
  const int integer_digits = rounded.is_zero() ? 0 : rounded.exponent;
  if (integer_digits <= 0) {
    text += '0';
  } else {
    for (int i = 1; i <= integer_digits; ++i) text += rounded.digit(i);
  }
  if (decimals > 0) {
    text += '.';
    for (int j = 1; j <= decimals; ++j) {
      text += rounded.is_zero() ? '0' : rounded.digit(rounded.exponent + j);
    }
  }
  return text;
}

}  // namespace lotwright
