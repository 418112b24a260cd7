#include "support/numbers/number_text.h"

#include <algorithm>
#include <cmath>

#include "support/numbers/decimal_number.h"
#include "support/numbers/prefixed_number.h"
#include "support/numbers/short_decimal.h"
#include "support/run/run_failure.h"

namespace lotwright {
namespace {

// Whether the full steps could take anything from this character on: a digit, a sign, a
// point, an exponent letter, a type suffix, "&", or a CR, a blank they pass over. From any
// other character no number starts, and the text reads as 0 without a failure.
constexpr bool could_begin_number(char c) {
  return short_decimal::digit_of(c) < 10 || c == '+' || c == '-' || c == '.' || c == 'E' ||
         c == 'e' || c == 'D' || c == 'd' || c == '#' || c == '!' || c == '%' || c == '&' ||
         c == '\r';
}

}  // namespace

NumberScan scan_number(std::string_view text, std::size_t start) {
  std::size_t i = std::min(start, text.size());
  // Spaces first: they are what right-aligned columns begin with.
  i = short_decimal::skip_spaces(text, i);
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
  // Text columns (a word, a comment) give 0 at once, nothing taken.
  if (i < text.size() && !could_begin_number(text[i])) return NumberScan{0.0, i};
  if (i < text.size() && text[i] == '&') return scan_prefixed_number(text, i);
  if (short_decimals_divide_once) {
    if (const auto scan = scan_short_decimal(text, i)) return *scan;
  }
  return scan_decimal_number(text, i);
}

std::int16_t round_to_int16(double x) {
  // Halves go to the even neighbour, so -32768.5 gives -32768 and 32767.5 gives 32768; the
  // comparison also refuses a NaN.
  if (!(x >= -32768.5 && x < 32767.5)) throw RunFailure(FailureNumber::overflow);
  double rounded = std::floor(x);
  const double fraction = x - rounded;  // exact for magnitudes below 2^52
  if (fraction > 0.5 || (fraction == 0.5 && (static_cast<int>(rounded) & 1) != 0)) rounded += 1;
  return static_cast<std::int16_t>(rounded);
}

}  // namespace lotwright
