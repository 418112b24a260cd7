#include "support/format/plain_number.h"

#include <array>
#include <cmath>

#include "support/format/decimal_form.h"
#include "support/format/internal/exact_field_rounding.h"
#include "support/format/internal/plain_field.h"

namespace lotwright {
namespace {

// The text from the field's one rounding: the 16-digit form's digits up to its last decimal
// kept, for any size of number.
std::string from_decimal_form(double x, int decimals) {
  const DecimalForm form = to_decimal_form(x);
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

}  // namespace

std::string plain_number_text(double x, int decimals) {
  // The common number has the shorter way to the same rounded digits that a report column
  // takes: the integer of its units, written back to front.
  if (const auto kept = decimals <= 3 ? exact_field_rounding(x, decimals) : std::nullopt) {
    std::array<char, 32> text;
    char* const end = text.data() + text.size();
    char* const start = write_plain_number_before(end, split_at_point(*kept, decimals), decimals,
                                                  decimals > 0, true, std::signbit(x));
    return std::string(start, end);
  }
  return from_decimal_form(x, decimals);
}

std::string trimmed_number_text(double x, int decimals) {
  std::string text = plain_number_text(x, decimals);
  if (decimals > 0) {
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
  }
  return text;
}

}  // namespace lotwright
