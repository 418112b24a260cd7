// The one conversion of text to numbers: a scanner that reads a decimal or "&"-prefixed
// number exactly to the last bit of the double, and rounding to a 16-bit integer.
// Failures: "Overflow" and "Type mismatch" as RunFailure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "support/numbers/internal/short_decimal.h"
#include "support/numbers/number_scan.h"

namespace lotwright {

// The part of scan_number out of line, for the texts its inline part does not take: the
// byte-wise quick way, then the full steps, which every text can take.
NumberScan scan_number_out_of_line(std::string_view text, std::size_t start);

// Reads one number from `start`: spaces, tabs and line feeds before it are skipped; "&"
// begins a prefixed number, anything else a decimal one. A text where no number starts
// gives 0, with `end` after what was taken (leading blanks, a lone sign or point, ...).
// Defined here so that the common text, a right-aligned column, is read without a call.
inline NumberScan scan_number(std::string_view text, std::size_t start = 0) {
  if constexpr (short_decimals_divide_once) {
    if (const auto column = scan_right_aligned_decimal(text, start)) return *column;
  }
  return scan_number_out_of_line(text, start);
}

// The value of scan_number(text, 0); whatever follows the number is ignored.
inline double parse_number(std::string_view text) {
  return scan_number(text, 0).value;
}

// Nearest integer, halves to even; "Overflow" outside -32768..32767.
std::int16_t round_to_int16(double x);

}  // namespace lotwright
