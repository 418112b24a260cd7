/*
 * Does arithmetic on unsigned 64-bit fractions in which a term that does not fit gives nothing
 * instead of a wrapped number. Results are reduced by make_fraction before they are handed back,
 * which the member-wise equality of Fraction needs. A decimal loses its sign on entering through
 * fraction_of, so callers must track the direction of a value themselves. Comparison and rounding
 * work on 128-bit products, so is_less has no failing case.
 */
#include "import/exact_fraction.h"

#include <algorithm>
#include <limits>
#include <numeric>

#include "support/numbers/uint128.h"

namespace lotwright::importer {
namespace {

std::optional<std::uint64_t> checked_product(std::uint64_t a, std::uint64_t b) {
  // Dividing the limit tests for overflow without causing it; a zero must be let past first, since
  // it would be the divisor.
  if (a != 0 && b > std::numeric_limits<std::uint64_t>::max() / a) return std::nullopt;
  return a * b;
}

std::uint64_t power_of_ten(int exponent) {  // 0 <= exponent <= 19
  std::uint64_t power = 1;
  for (int i = 0; i < exponent; ++i) power *= 10;
  return power;
}

// How often `factor` divides `value`, and what is left.
int strip_factor(std::uint64_t& value, std::uint64_t factor) {
  int count = 0;
  // A value of 0 would loop here forever, so callers pass a denominator, which is never 0.
  while (value % factor == 0) {
    value /= factor;
    ++count;
  }
  return count;
}

}  // namespace

Fraction make_fraction(std::uint64_t numerator, std::uint64_t denominator) {
  // The gcd of 0 and a denominator is that denominator, so zero in any form becomes 0/1.
  const std::uint64_t divisor = std::gcd(numerator, denominator);
  return Fraction{numerator / divisor, denominator / divisor};
}

Fraction fraction_of(const ExactDecimal& value) {
  return make_fraction(value.coefficient, power_of_ten(value.scale));
}

std::optional<Fraction> multiplied(Fraction a, Fraction b) {
  // Cancelled crosswise first, so that a product that is small in lowest terms is formed.
  const std::uint64_t first = std::gcd(a.numerator, b.denominator);
  // For 10/3 times 3/5 the divisors are 5 and 3, and 2/1 is formed without ever building 30/15.
  const std::uint64_t second = std::gcd(b.numerator, a.denominator);
  const auto numerator = checked_product(a.numerator / first, b.numerator / second);
  const auto denominator = checked_product(a.denominator / second, b.denominator / first);
  if (!numerator || !denominator) return std::nullopt;
  return make_fraction(*numerator, *denominator);
}

std::optional<Fraction> divided(Fraction a, Fraction b) {
  if (b.numerator == 0) return std::nullopt;
  return multiplied(a, Fraction{b.denominator, b.numerator});
}

namespace {

// a / g + b / g written over a common denominator: the two numerators and that denominator.
struct CommonTerms {
  std::optional<std::uint64_t> a, b, denominator;
};

CommonTerms common_terms(Fraction a, Fraction b) {
  // For 1/6 and 1/4 the divisor is 2, which gives the numerators 2 and 3 over 12.
  const std::uint64_t divisor = std::gcd(a.denominator, b.denominator);
  return {checked_product(a.numerator, b.denominator / divisor),
          checked_product(b.numerator, a.denominator / divisor),
          checked_product(a.denominator / divisor, b.denominator)};
}

}  // namespace

std::optional<Fraction> added(Fraction a, Fraction b) {
  const CommonTerms terms = common_terms(a, b);
  if (!terms.a || !terms.b || !terms.denominator ||
      *terms.a > std::numeric_limits<std::uint64_t>::max() - *terms.b) {
    return std::nullopt;
  }
  return make_fraction(*terms.a + *terms.b, *terms.denominator);
}

std::optional<Fraction> subtracted(Fraction a, Fraction b) {
  const CommonTerms terms = common_terms(a, b);
  // An unsigned difference cannot go below zero, so a larger b gives nothing, while equal values
  // give 0/1.
  if (!terms.a || !terms.b || !terms.denominator || *terms.a < *terms.b) return std::nullopt;
  return make_fraction(*terms.a - *terms.b, *terms.denominator);
}

bool is_less(Fraction a, Fraction b) {
  const Uint128 left = multiply_64x64(a.numerator, b.denominator);
  const Uint128 right = multiply_64x64(b.numerator, a.denominator);
  return left.high < right.high || (left.high == right.high && left.low < right.low);
}

std::optional<ExactDecimal> exact_decimal_of(Fraction value) {
  std::uint64_t rest = value.denominator;
  // 3/8 has three twos and no fives, so it takes 3 decimals: 3 times 125 is 375, or 0.375. Any
  // other factor left in the denominator, as in 1/3, means the decimal never ends.
  const int twos = strip_factor(rest, 2);
  const int fives = strip_factor(rest, 5);
  const int decimals = std::max(twos, fives);
  if (rest != 1 || decimals > max_decimal_scale) return std::nullopt;
  // 10^decimals / denominator: the twos and fives the denominator lacks.
  std::uint64_t scale_up = 1;
  for (int i = twos; i < decimals; ++i) scale_up *= 2;
  for (int i = fives; i < decimals; ++i) scale_up *= 5;
  const auto coefficient = checked_product(value.numerator, scale_up);
  if (!coefficient || *coefficient > max_decimal_coefficient) return std::nullopt;
  return make_decimal(false, *coefficient, decimals);
}

std::optional<ExactDecimal> rounded_decimal(Fraction value, int decimals) {
  const Uint128 scaled = multiply_64x64(value.numerator, power_of_ten(decimals));
  if (scaled.high >= value.denominator) return std::nullopt;  // a quotient beyond 64 bits
  const Quotient64 quotient = divide_128_by_64(scaled, value.denominator);
  std::uint64_t coefficient = quotient.quotient;
  // Comparing the remainder with what it lacks avoids doubling it, which could overflow. 2/3 to 2
  // places is 200 / 3 = 66, remainder 2; 2 is at least 1, so it becomes 0.67.
  if (quotient.remainder >= value.denominator - quotient.remainder) ++coefficient;
  if (coefficient > max_decimal_coefficient) return std::nullopt;
  return make_decimal(false, coefficient, decimals);
}

std::string fraction_text(Fraction value) {
  std::string text = std::to_string(value.numerator);
  if (value.denominator != 1) text += "/" + std::to_string(value.denominator);
  return text;
}

}  // namespace lotwright::importer
