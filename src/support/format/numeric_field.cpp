#include "support/format/numeric_field.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace lotwright {
namespace {

// A number that needs up to this many characters more than its field is still written in
// full; beyond it, in exponential form.
constexpr int max_full_excess = 4;

bool sign_in_front(SignPlacement sign) {
  return sign == SignPlacement::minus_in_front || sign == SignPlacement::plus_in_front;
}

// The sign character written in front of the number, or none (0). exponential: the
// exponential form keeps a blank where an ordinary field writes nothing for a plus.
char front_sign(SignPlacement sign, bool negative, bool exponential) {
  switch (sign) {
    case SignPlacement::minus_in_front:
      return negative ? '-' : (exponential ? ' ' : '\0');
    case SignPlacement::plus_in_front:
      return negative ? '-' : '+';
    default:
      return '\0';
  }
}

void append_front_sign(std::string& out, const TemplateField& field, bool negative,
                       bool exponential) {
  const char sign = front_sign(field.sign, negative, exponential);
  if (sign != '\0') out += sign;
}

void append_behind_sign(std::string& out, const TemplateField& field, bool negative) {
  if (field.sign == SignPlacement::minus_behind) out += negative ? '-' : ' ';
  if (field.sign == SignPlacement::plus_behind) out += negative ? '-' : '+';
}

// Digits `first` to `last` of the form, '0' outside its digits.
void append_digits(std::string& out, const DecimalForm& form, int first, int last) {
  for (int i = first; i <= last; ++i) out += form.digit(i);
}

void append_integer_digits(std::string& out, const DecimalForm& form, int count, bool thousands) {
  for (int i = 1; i <= count; ++i) {
    out += form.digit(i);
    const int left = count - i;
    if (thousands && left > 0 && left % 3 == 0) out += ',';
  }
}

// The point and the d decimals: decimal j is digit E + j of the form.
void append_decimals(std::string& out, const TemplateField& field, const DecimalForm& form) {
  if (!field.has_point) return;
  out += '.';
  append_digits(out, form, form.exponent + 1, form.exponent + field.decimals);
}

// |X| in `width` digits, or "%" and its last width - 1 digits when it needs more.
void append_exponent_magnitude(std::string& out, int magnitude, int width) {
  std::array<char, 12> reversed{};
  int count = 0;
  do {
    reversed[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude > 0);
  if (count > width) {
    out += '%';
    count = width - 1;
  } else {
    out.append(static_cast<std::size_t>(width - count), '0');
  }
  while (count > 0) out += reversed[--count];
}

// The exponential form: k digits before the point, where k is what the positions leave
// after the sign's place in front and the "$"; t = k + d significant digits; the exponent
// X = E' - k of the form rounded to t digits (0 for zero) in exponent_digits digits, or "%"
// and its last exponent_digits - 1 digits when it needs more. A field with no room for a
// digit before the point (fewer than two positions) gets k = 0 when it has decimals and
// k = 1 when it has none; when the text is then wider than the field (no position left for
// the sign, or none for that one digit), a "%" goes in front.
void append_exponential(std::string& out, const TemplateField& field, const DecimalForm& form,
                        char exponent_letter, int exponent_digits, bool marked_overflow) {
  const int room = field.positions - (sign_in_front(field.sign) ? 1 : 0) - (field.dollar ? 1 : 0);
  const int decimals = field.has_point ? field.decimals : 0;
  int before = std::max(room, 0);
  if (before + decimals == 0) before = 1;
  if (before > room && !marked_overflow) out += '%';

  const DecimalForm rounded = round_to_digits(form, before + decimals);
  const int exponent = rounded.is_zero() ? 0 : rounded.exponent - before;

  append_front_sign(out, field, rounded.negative, true);
  if (field.dollar) out += '$';
  append_digits(out, rounded, 1, before);
  if (field.has_point) {
    out += '.';
    append_digits(out, rounded, before + 1, before + decimals);
  }
  out += exponent_letter;
  out += exponent < 0 ? '-' : '+';
  append_exponent_magnitude(out, std::abs(exponent), exponent_digits);
  append_behind_sign(out, field, rounded.negative);
}

}  // namespace

void append_decimal_field(std::string& out, const TemplateField& field, const DecimalForm& form,
                          char exponent_letter) {
  if (field.exponent_digits > 0) {
    append_exponential(out, field, form, exponent_letter, field.exponent_digits, false);
    return;
  }

  // The field's one rounding, to its decimals, on the decimal digits.
  const DecimalForm rounded =
      round_to_digits(form, form.exponent + (field.has_point ? field.decimals : 0));
  const bool negative = rounded.negative;  // kept when the value rounds to zero
  const int integer_digits = !rounded.is_zero() && rounded.exponent > 0 ? rounded.exponent : 0;
  const int separators = field.thousands && integer_digits > 0 ? (integer_digits - 1) / 3 : 0;
  const int sign_width = front_sign(field.sign, negative, false) != '\0' ? 1 : 0;
  const int needed = integer_digits + separators + sign_width + (field.dollar ? 1 : 0);
  const int excess = needed - field.positions;

  if (excess > max_full_excess) {
    out += '%';
    append_exponential(out, field, rounded, exponent_letter, 2, true);
    return;
  }
  if (excess > 0) out += '%';
  // A value below 1 shows "0" before the point when the field has a position to spare.
  const bool leading_zero = excess < 0 && integer_digits == 0;
  if (excess < 0) {
    out.append(static_cast<std::size_t>(-excess - (leading_zero ? 1 : 0)),
               field.asterisk_fill ? '*' : ' ');
  }
  append_front_sign(out, field, negative, false);
  if (field.dollar) out += '$';
  if (leading_zero) {
    out += '0';
  } else {
    append_integer_digits(out, rounded, integer_digits, field.thousands);
  }
  append_decimals(out, field, rounded);
  append_behind_sign(out, field, negative);
}

void append_numeric_field(std::string& out, const TemplateField& field, double x,
                          char exponent_letter) {
  if (std::isnan(x)) {
    out += "%NAN";
  } else if (std::isinf(x)) {
    out += x < 0 ? "%-INF" : "%INF";
  } else {
    append_decimal_field(out, field, to_decimal_form(x), exponent_letter);
  }
}

}  // namespace lotwright
