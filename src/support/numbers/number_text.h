// The one conversion of text to numbers: a scanner that reads a decimal or "&"-prefixed
// number exactly to the last bit of the double, and rounding to a 16-bit integer.
// Failures: "Overflow" and "Type mismatch" as RunFailure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "support/numbers/number_scan.h"
#include "support/numbers/short_decimal.h"

namespace lotwright {

// Reads one number from `start`: spaces, tabs and line feeds before it are skipped; "&"
// begins a prefixed number, anything else a decimal one. A text where no number starts
// gives 0, with `end` after what was taken (leading blanks, a lone sign or point, ...).
NumberScan scan_number(std::string_view text, std::size_t start = 0);
// The value of scan_number(text, 0); whatever follows the number is ignored. Defined here
// so that a right-aligned column, the common text, is read without a call.
inline double parse_number(std::string_view text) {
  if (const auto column = scan_right_aligned_column(text)) return column->value;
  return scan_number(text, 0).value;
}
// Nearest integer, halves to even; "Overflow" outside -32768..32767.
std::int16_t round_to_int16(double x);

}  // namespace lotwright
