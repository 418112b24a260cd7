/*
 * Brings a decimal to one normalized form, on which the type's member-wise equality depends, and
 * writes it out by placing a point among the coefficient's digits.
 */
#include "import/exact_decimal.h"

#include <algorithm>

namespace lotwright::importer {

ExactDecimal make_decimal(bool negative, std::uint64_t coefficient, int scale) {
  while (scale > 0 && coefficient % 10 == 0) {
    coefficient /= 10;
    --scale;
  }
  if (coefficient == 0) scale = 0;
  return ExactDecimal{coefficient, scale, negative && coefficient != 0};
}

std::string decimal_text(const ExactDecimal& value, int min_decimals) {
  std::string digits = std::to_string(value.coefficient);
  const int decimals = std::max(value.scale, min_decimals);
  digits.append(static_cast<std::size_t>(decimals - value.scale), '0');
  // A digit must stand before the point: 5 at scale 3 is padded to "0005" and so becomes "0.005".
  if (digits.size() <= static_cast<std::size_t>(decimals)) {
    digits.insert(0, static_cast<std::size_t>(decimals) + 1 - digits.size(), '0');
  }
  if (decimals > 0) digits.insert(digits.size() - static_cast<std::size_t>(decimals), 1, '.');
  if (value.negative) digits.insert(0, 1, '-');
  return digits;
}

}  // namespace lotwright::importer
