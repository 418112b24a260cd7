#include "support/numbers/number_text.h"

#include <cmath>

#include "support/numbers/decimal_number.h"
#include "support/numbers/internal/number_characters.h"
#include "support/numbers/internal/short_decimal.h"
#include "support/numbers/prefixed_number.h"
#include "support/run/run_failure.h"

namespace lotwright {

NumberScan scan_number_out_of_line(std::string_view text, std::size_t start) {
  const std::size_t first = number_grammar::skip_blanks_before_number(text, start);
  if constexpr (short_decimals_divide_once) {
    if (const auto quick = scan_short_decimal_bytewise(text, first)) return *quick;
  }
  if (first < text.size()) {
    // Text columns (a word, a comment) give 0 at once, nothing taken.
    if (!number_grammar::could_begin_number(text[first])) return NumberScan{0.0, first};
    if (text[first] == '&') return scan_prefixed_number(text, first);
  }
  return scan_decimal_number(text, first);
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
