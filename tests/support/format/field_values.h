// What the format's tests share: a field from its template text, a decimal form from its
// sign, digits and exponent, and random doubles near the roundings of a field.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string_view>

#include "support/format/decimal_form.h"
#include "support/format/internal/template_scan.h"

namespace lotwright {

// The one field that `text` is, from its first character to its last.
inline TemplateField field_of(std::string_view text) {
  TemplateScanner scanner(text);
  const auto field = scanner.next_field();
  EXPECT_TRUE(field.has_value()) << text;
  EXPECT_EQ(field.value_or(TemplateField{}).end, text.size()) << text;
  return field.value_or(TemplateField{});
}

// 0.d1...dn * 10^E with the sign "-" or "", as in ("-", "123", -2) for -0.00123.
inline DecimalForm form(std::string_view sign, std::string_view digits, int exponent) {
  DecimalForm f;
  f.negative = sign == "-";
  f.count = static_cast<int>(digits.size());
  for (std::size_t i = 0; i < digits.size(); ++i) f.digits[i] = digits[i];
  f.exponent = exponent;
  return f;
}

// Random doubles where a field's shorter ways could part from its 16-digit form: decimals
// with a digit more than a field shows (halves among them), binary halves, values just below
// a power of ten, random bits of every size, fields of a shown size, zeros, each possibly
// moved to a neighbouring double and given either sign.

inline double value_near_field_roundings(std::mt19937_64& random) {
  const double powers[] = {1.0, 10.0, 100.0, 1000.0, 10000.0};
  double x = 0;
  switch (random() % 8) {
    case 0:
      x = static_cast<double>(random() % 100'000'000'000) / powers[random() % 5];
      break;
    case 1:
      x = (static_cast<double>(random() % 10'000'000) + 0.5) / powers[random() % 4];
      break;
    case 2:
      x = std::ldexp(static_cast<double>(random() % 10'000'000'000),
                     -static_cast<int>(random() % 16));
      break;
    case 3:
      x = std::pow(10.0, static_cast<double>(random() % 16)) -
          std::ldexp(static_cast<double>(random() % 8), -static_cast<int>(random() % 40));
      break;
    case 4:
      x = std::bit_cast<double>(random());
      break;
    case 5:
      x = std::ldexp(1.0 + static_cast<double>(random() >> 12) * 0x1p-52,
                     static_cast<int>(random() % 80) - 30);
      break;
    case 6:
      x = 0.0;
      break;
    default:
      x = static_cast<double>(random() % 100'000) / 100.0;
      break;
  }
  const auto steps = static_cast<int>(random() % 5) - 2;  // the double itself or a neighbour
  for (int i = 0; i < std::abs(steps); ++i) x = std::nextafter(x, steps < 0 ? 0.0 : 1e300);
  return (random() & 1) != 0 ? -x : x;
}

}  // namespace lotwright
