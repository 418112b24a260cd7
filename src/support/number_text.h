// The one conversion of text to numbers: a scanner that reads a decimal or "&"-prefixed
// number exactly to the last bit of the double, and rounding to a 16-bit integer.
// Failures: "Overflow" and "Type mismatch" as RunFailure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace lotwright {

struct NumberScan {
  double value = 0.0;
  std::size_t end = 0;  // first character not taken; a taken type suffix counts as taken
};

NumberScan scan_number(std::string_view text, std::size_t start = 0);
double parse_number(std::string_view text);
// Nearest integer, halves to even; "Overflow" outside -32768..32767.
std::int16_t round_to_int16(double x);

}  // namespace lotwright
