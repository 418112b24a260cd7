// Exact fractions for stock splits: a split's ratio, the product of the ratios of every
// split after a trade, and the shares and prices they restate. Every operation is exact or
// says that it cannot be; only rounded_decimal rounds, once, where a price is written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "import/exact_decimal.h"

namespace lotwright::importer {

// numerator / denominator in lowest terms; never negative, the denominator never 0.
struct Fraction {
  std::uint64_t numerator = 0;
  std::uint64_t denominator = 1;

  friend bool operator==(const Fraction&, const Fraction&) = default;
};

// numerator / denominator in lowest terms; denominator > 0.
Fraction make_fraction(std::uint64_t numerator, std::uint64_t denominator);
// The size of `value`: its coefficient over 10^scale.
Fraction fraction_of(const ExactDecimal& value);

// Exact product and quotient; nothing when a term would need more than 64 bits, or for a
// quotient by 0.
std::optional<Fraction> multiplied(Fraction a, Fraction b);
std::optional<Fraction> divided(Fraction a, Fraction b);
// Exact sum, and difference of a and a smaller b; nothing when a term would need more than 64
// bits.
std::optional<Fraction> added(Fraction a, Fraction b);
std::optional<Fraction> subtracted(Fraction a, Fraction b);
// a < b, exactly.
bool is_less(Fraction a, Fraction b);

// The decimal that is exactly `value`, when there is one of at most 18 significant digits
// and 18 decimals: a denominator of only twos and fives.
std::optional<ExactDecimal> exact_decimal_of(Fraction value);
// `value` to `decimals` places (0 to 18), an exact half rounded up; nothing when the result
// would have more than 18 digits.
std::optional<ExactDecimal> rounded_decimal(Fraction value, int decimals);

// "3" or "10/3".
std::string fraction_text(Fraction value);

}  // namespace lotwright::importer
