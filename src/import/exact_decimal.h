// Exact decimal numbers, as a broker's export writes money and shares: a sign, up to 18
// significant digits and the place of the point. Nothing here passes through a binary
// fraction, so every digit written is a digit read.
#pragma once

#include <cstdint>
#include <string>

namespace lotwright::importer {

inline constexpr std::uint64_t max_decimal_coefficient = 999'999'999'999'999'999;
inline constexpr int max_decimal_scale = 18;

// The value is (negative ? -1 : 1) * coefficient / 10^scale. Kept normalized: no trailing
// zero after the point (the coefficient is not a multiple of 10 when scale > 0), and zero is
// never negative.
struct ExactDecimal {
  std::uint64_t coefficient = 0;
  int scale = 0;
  bool negative = false;

  friend bool operator==(const ExactDecimal&, const ExactDecimal&) = default;
};

// ±coefficient / 10^scale normalized; coefficient <= max_decimal_coefficient and
// 0 <= scale <= max_decimal_scale.
ExactDecimal make_decimal(bool negative, std::uint64_t coefficient, int scale);

inline bool is_zero(const ExactDecimal& value) {
  return value.coefficient == 0;
}
inline ExactDecimal absolute(ExactDecimal value) {
  value.negative = false;
  return value;
}
inline ExactDecimal negated(ExactDecimal value) {
  value.negative = value.coefficient != 0 && !value.negative;
  return value;
}

// The value in plain decimal notation, with at least `min_decimals` digits after the point
// (zeros added): "-1234.50", "100", "0.005".
std::string decimal_text(const ExactDecimal& value, int min_decimals = 0);

}  // namespace lotwright::importer
