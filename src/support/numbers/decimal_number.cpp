#include "support/numbers/decimal_number.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "support/numbers/decimal_scan.h"
#include "support/numbers/extended_float.h"
#include "support/numbers/powers_of_ten.h"
#include "support/run/run_failure.h"

namespace lotwright {
namespace {

constexpr std::size_t character_limit = 255;
// The decimal exponent T = exponent + P is held to this range: beyond it every value is 0 or
// overflows anyway, and within it three octal digits of |T| reach the table's entries.
constexpr int lowest_exponent = -346;
constexpr int highest_exponent = 314;

// An integer form: digits without point or exponent letter whose signed value lies within
// low..high.
bool is_integer_form(const DecimalText& d, std::int64_t low, std::int64_t high) {
  if (!d.has_digit || d.has_point || d.has_exponent_letter) return false;
  const auto magnitude = static_cast<std::int64_t>(d.digits_value);  // at most 2^32
  const std::int64_t value = d.negative ? -magnitude : magnitude;
  return value >= low && value <= high;
}

}  // namespace

NumberScan scan_decimal_number(std::string_view text, std::size_t start) {
  const DecimalText d =
      scan_decimal(text.substr(0, std::min(text.size(), start + character_limit)), start);

  // The suffix is judged before the value, so "1E999%" is a type mismatch, not an overflow.
  if (d.suffix == '%' && !is_integer_form(d, -32768, 32767)) {
    throw RunFailure(FailureNumber::type_mismatch);
  }
  if (d.suffix == '&' && !is_integer_form(d, INT32_MIN, INT32_MAX)) {
    throw RunFailure(FailureNumber::type_mismatch);
  }

  if (d.significand == 0) return {0.0, d.end};  // no significant digit: +0 whatever the sign
  const int t = std::clamp(d.exponent + d.point_exponent, lowest_exponent, highest_exponent);
  const ExtendedFloat scaled = scale_by_power_of_ten(ExtendedFloat::from_uint64(d.significand), t);
  // to_double gives an infinity exactly when the scaled value reaches 2^1024 - 2^970.
  const double magnitude = scaled.to_double();
  if (std::isinf(magnitude)) throw RunFailure(FailureNumber::overflow);
  return {d.negative ? -magnitude : magnitude, d.end};  // a negative underflow gives -0
}

}  // namespace lotwright
