#include "support/numbers/short_decimal.h"

#include <array>
#include <cstdint>

// Why one division gives the bits of the full steps. A short plain decimal stands for
// x = N / 10^k, N the integer of its digits (N < 10^15 < 2^50) and k <= 3 its decimals; let
// N > 0 (no significant digit gives +0 both ways), and leave the sign aside, as both ways
// apply it last.
//
// 1. The division. N and 10^k are below 2^53, so both are doubles exactly, and an IEEE
//    division rounds their exact quotient x to the nearest double.
//
// 2. The full steps. With d the significant digits of N, M = N * 10^(18 - d) is exact and
//    M * 10^T = x for T = d - 18 - k, which lies in -20..-3. |T| has two octal digits at
//    most, so the steps form at most two products, by 10^-(|T| mod 8) and by 10^-8 or
//    10^-16. Each entry is the 64-bit value nearest its power, within a relative 2^-64, and
//    each product is rounded to 64 bits, within a relative 2^-64 again. So the scaled value
//    is x (1 + e) with |e| <= (1 + 2^-64)^4 - 1 < 2^-61.99, and it is then rounded once to
//    a double.
//
// 3. No rounding boundary lies that close to x. Let x lie in [2^(q+52), 2^(q+53)), where the
//    doubles are 2^q apart; q <= -3, since x < 2^50. Rounding to a double changes only at the
//    midpoints between neighbouring doubles. Those of x's binade are m = (2j + 1) 2^(q-1),
//    and x - m = (2^(1-q) N - (2j + 1) 10^k) / (2^(1-q) 10^k). As 1 - q >= 4 > k, the
//    numerator is 2^k times an odd number (2^(1-q-k) N is even, (2j + 1) 5^k odd), so it is
//    not 0 (x is never a tie) and |x - m| >= 2^k / (2^(1-q) 10^k) = 2^(q-1) / 5^k, more than
//    x 2^-54 / 125 > x 2^-61. The midpoints below the binade lie at least 2^(q-2) below x,
//    more than x 2^-55; those above it lie beyond the binade's last midpoint.
//
// So x and the scaled value lie between the same two midpoints and round to the same double:
// the nearest to x, which the division gives.

namespace lotwright {
namespace {

constexpr int most_digits = 15;
constexpr int most_decimals = 3;
constexpr std::array<double, most_decimals + 1> powers_of_ten{1.0, 10.0, 100.0, 1000.0};

// The digit's value, or a value of 10 or more for any other character.
constexpr unsigned digit_of(char c) {
  return static_cast<unsigned>(static_cast<unsigned char>(c)) - unsigned{'0'};
}

// The blanks that a decimal number may hold anywhere and that never end it.
constexpr bool is_blank_within_number(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// What the full steps would still take after the digits and blanks: a digit, a point, an
// exponent letter or a type suffix. Any other character, or the end, ends the number.
constexpr bool goes_on(char c) {
  return digit_of(c) < 10 || c == '.' || c == 'E' || c == 'e' || c == 'D' || c == 'd' || c == '#' ||
         c == '!' || c == '%' || c == '&';
}

}  // namespace

std::optional<NumberScan> scan_short_decimal(std::string_view text, std::size_t start) {
  const char* const first = text.data();
  const char* const last = first + text.size();
  const char* p = first + start;
  bool negative = false;
  if (p != last && (*p == '-' || *p == '+')) {
    negative = *p == '-';
    ++p;
  }
  // The digits as one integer; a run too long to fit is refused below, whatever it wrapped to.
  std::uint64_t digits = 0;
  unsigned digit = 0;
  const char* const integer_part = p;
  while (p != last && (digit = digit_of(*p)) < 10) {
    digits = digits * 10 + digit;
    ++p;
  }
  auto count = p - integer_part;
  std::ptrdiff_t decimals = 0;
  if (p != last && *p == '.') {
    const char* const fraction = ++p;
    while (p != last && (digit = digit_of(*p)) < 10) {
      digits = digits * 10 + digit;
      ++p;
    }
    decimals = p - fraction;
    count += decimals;
  }
  if (count == 0 || count > most_digits || decimals > most_decimals) return std::nullopt;

  const auto end = static_cast<std::size_t>(p - first);
  while (p != last && is_blank_within_number(*p)) ++p;
  if (p != last && goes_on(*p)) return std::nullopt;

  if (digits == 0) return NumberScan{0.0, end};
  const double magnitude =
      static_cast<double>(digits) / powers_of_ten[static_cast<std::size_t>(decimals)];
  return NumberScan{negative ? -magnitude : magnitude, end};
}

}  // namespace lotwright
