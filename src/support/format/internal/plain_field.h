// The text of a number in a plain field (digits, a point and decimals, a minus in front),
// written back to front from R, the number rounded half up to the field's decimals and
// counted in units of its last decimal. The one writer of that text: for the report's
// columns, for the numeric fields, and for the plain numbers of a CSV cell or a summary.
// Internal to the format: offered for column_line.h's inline code only.
#pragma once

#include <cstdint>

#include "support/format/internal/digit_text.h"

namespace lotwright {

// R = integer_part * 10^decimals + fraction.
struct PlainParts {
  std::uint64_t integer_part = 0;
  std::uint64_t fraction = 0;
};

// R split at the point. For 0 to 3 decimals, the common ones, each quotient is by a constant,
// which compiles to a multiplication where a quotient by the table's power would be a slow
// division; a caller that masks `decimals` to 0..3 leaves the compiler those cases alone.
inline PlainParts split_at_point(std::uint64_t kept, int decimals) {
  std::uint64_t integer_part = 0;
  switch (decimals) {
    case 0:
      return {kept, 0};
    case 1:
      integer_part = kept / 10;
      break;
    case 2:
      integer_part = kept / 100;
      break;
    case 3:
      integer_part = kept / 1000;
      break;
    default:
      integer_part = kept / integer_powers_of_ten[static_cast<std::size_t>(decimals)];
      break;
  }
  return {integer_part,
          kept - integer_part * integer_powers_of_ten[static_cast<std::size_t>(decimals)]};
}

// The `decimals` digits of fraction (below 10^decimals), zeros in front, ending just before
// `at`; returns where they start.
inline char* write_decimals_before(char* at, std::uint64_t fraction, int decimals) {
  switch (decimals) {
    case 0:
      return at;
    case 1:
      *--at = static_cast<char>('0' + fraction);
      return at;
    case 3: {
      const std::uint64_t tens = fraction / 10;
      *--at = static_cast<char>('0' + (fraction - tens * 10));
      fraction = tens;
      [[fallthrough]];
    }
    case 2:
      *--at = digit_pairs[2 * fraction + 1];
      *--at = digit_pairs[2 * fraction];
      return at;
    default:
      return write_digits_before(at, fraction, decimals);
  }
}

// How a plain field shows its number: the point and its decimals when it has a point, the
// integer digits, or "0" for none when `zero_before_point` (a position is free for it), and a
// minus when `negative`. Written so that it ends just before `end`; returns where it starts.
inline char* write_plain_number_before(char* end, const PlainParts& parts, int decimals,
                                       bool has_point, bool zero_before_point, bool negative) {
  char* at = end;
  if (has_point) {
    at = write_decimals_before(at, parts.fraction, decimals);
    *--at = '.';
  }
  if (parts.integer_part != 0) {
    at = write_digits_before(at, parts.integer_part);
  } else if (zero_before_point) {
    *--at = '0';
  }
  if (negative) *--at = '-';
  return at;
}

}  // namespace lotwright
