#include "support/format/numeric_field.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "support/format/internal/digit_text.h"
#include "support/format/internal/exact_field_rounding.h"
#include "support/format/internal/plain_field.h"
#include "support/format/internal/text_gather.h"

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

void append_front_sign(TextGather& out, const TemplateField& field, bool negative,
                       bool exponential) {
  const char sign = front_sign(field.sign, negative, exponential);
  if (sign != '\0') out += sign;
}

void append_behind_sign(TextGather& out, const TemplateField& field, bool negative) {
  if (field.sign == SignPlacement::minus_behind) out += negative ? '-' : ' ';
  if (field.sign == SignPlacement::plus_behind) out += negative ? '-' : '+';
}

// Digits `first` to `last` of the form, '0' outside its digits: the zeros in front of digit
// 1, the form's own digits, the zeros past digit n.
void append_digits(TextGather& out, const DecimalForm& form, int first, int last) {
  int i = first;
  if (i > last) return;
  if (i < 1) {
    const int zeros = std::min(last, 0) - i + 1;
    out.append(static_cast<std::size_t>(zeros), '0');
    i += zeros;
  }
  if (i <= last && i <= form.count) {
    const int end = std::min(last, form.count);
    out += form.digit_text().substr(static_cast<std::size_t>(i - 1),
                                    static_cast<std::size_t>(end - i + 1));
    i = end + 1;
  }
  if (i <= last) out.append(static_cast<std::size_t>(last - i + 1), '0');
}

void append_integer_digits(TextGather& out, const DecimalForm& form, int count, bool thousands) {
  if (!thousands) {
    append_digits(out, form, 1, count);
    return;
  }
  for (int i = 1; i <= count; ++i) {
    out += form.digit(i);
    const int left = count - i;
    if (left > 0 && left % 3 == 0) out += ',';
  }
}

// The point and the d decimals: decimal j is digit E + j of the form.
void append_decimals(TextGather& out, const TemplateField& field, const DecimalForm& form) {
  if (!field.has_point) return;
  out += '.';
  append_digits(out, form, form.exponent + 1, form.exponent + field.decimals);
}

// |X| in `width` digits, or "%" and its last width - 1 digits when it needs more.
void append_exponent_magnitude(TextGather& out, int magnitude, int width) {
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
void append_exponential(TextGather& out, const TemplateField& field, const DecimalForm& form,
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

// A plain field whose digits the plain steps write: within its limit, with at most 16
// decimals.
bool takes_plain_steps(const TemplateField& field) {
  return field.is_plain() && (field.has_point ? field.decimals : 0) <= 16 && field.within_limit();
}

// A plain field within its limit of 24 positions, with its "%" and up to 4 characters more,
// is at most this long.
constexpr std::size_t plain_block = 32;
constexpr std::array<char, plain_block> blanks = [] {
  std::array<char, plain_block> text{};
  text.fill(' ');
  return text;
}();

// The decimal digits of n, 1 for 0: from its bit width (1233 / 4096 ~ log10 2), one less
// than the estimate when n lies below the power of ten it reaches.
int digit_count(std::uint64_t n) {
  const int estimate = ((64 - std::countl_zero(n | 1)) * 1233) >> 12;
  return estimate + (n >= integer_powers_of_ten[estimate] ? 1 : 0);
}

// A plain field laid out with the steps of append_decimal_field from R = the value rounded
// half up to the field's decimals (R * 10^-d is shown). Returns false, having written
// nothing, for a number that needs the exponential form.
bool append_plain_digits(TextGather& out, const TemplateField& field, std::uint64_t kept,
                         bool negative) {
  const int decimals = field.has_point ? field.decimals : 0;
  const PlainParts parts = split_at_point(kept, decimals);
  const int integer_digits = parts.integer_part == 0 ? 0 : digit_count(parts.integer_part);
  const int needed = integer_digits + (negative ? 1 : 0);
  const int excess = needed - field.positions;
  if (excess > max_full_excess) return false;

  // The positions (or the wider number, behind its "%"), then the point and the decimals,
  // written over a block of blanks. A value below 1 shows "0" before the point when the
  // field has a position to spare.
  const int point_and_decimals = field.has_point ? 1 + decimals : 0;
  const int length = std::max(needed, field.positions) + (excess > 0 ? 1 : 0) + point_and_decimals;
  char* const start = out.extend_over<plain_block>(static_cast<std::size_t>(length), blanks);
  char* const number = write_plain_number_before(start + length, parts, decimals, field.has_point,
                                                 excess < 0, negative);
  if (excess > 0) number[-1] = '%';
  return true;
}

// A plain field from the 16 digits: the rounding to the field's decimals on the decimal
// digits is then one sum and one quotient, R = the digits kept, rounded half up. Returns
// false, having written nothing, for a number that needs the exponential form or shows
// digits past the 16.
bool append_plain_field(TextGather& out, const TemplateField& field, const DecimalDigits& sixteen) {
  const int decimals = field.has_point ? field.decimals : 0;
  // keep = E + d digits of the 16; none or a part of the first gives 0 or, rounded up, 1.
  const int keep = sixteen.exponent + decimals;
  std::uint64_t kept = 0;
  if (sixteen.digits != 0 && keep >= 0) {
    if (keep > 16) return false;
    const int dropped = 16 - keep;
    kept = keep == 16 ? sixteen.digits
                      : (sixteen.digits + 5 * integer_powers_of_ten[dropped - 1]) /
                            integer_powers_of_ten[dropped];
  }
  return append_plain_digits(out, field, kept, sixteen.negative);
}

void append_form(TextGather& out, const TemplateField& field, const DecimalForm& form,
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

// The field's text from the 16-digit form of x, x finite.
void append_in_steps(TextGather& out, const TemplateField& field, double x, char exponent_letter) {
  const DecimalDigits sixteen = to_decimal_digits(x);
  if (!takes_plain_steps(field) || !append_plain_field(out, field, sixteen)) {
    append_form(out, field, decimal_form_of(sixteen), exponent_letter);
  }
}

void append_unless_finite(TextGather& out, double x) {
  if (std::isnan(x)) {
    out += "%NAN";
  } else {
    out += x < 0 ? "%-INF" : "%INF";
  }
}

}  // namespace

void append_decimal_field(std::string& line, const TemplateField& field, const DecimalForm& form,
                          char exponent_letter) {
  TextGather out(line);
  append_form(out, field, form, exponent_letter);
}

void append_numeric_field(TextGather& out, const TemplateField& field, double x,
                          char exponent_letter) {
  if (!std::isfinite(x)) {
    append_unless_finite(out, x);
    return;
  }
  if (takes_plain_steps(field)) {
    const auto kept = exact_field_rounding(x, field.has_point ? field.decimals : 0);
    if (kept && append_plain_digits(out, field, *kept, std::signbit(x))) return;
  }
  append_in_steps(out, field, x, exponent_letter);
}

void append_numeric_field(std::string& line, const TemplateField& field, double x,
                          char exponent_letter) {
  TextGather out(line);
  append_numeric_field(out, field, x, exponent_letter);
}

}  // namespace lotwright
