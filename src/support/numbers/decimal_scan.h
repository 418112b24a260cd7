// The reading stage of a decimal number: digits, point, exponent part and type suffix,
// blanks ignored wherever they stand. No arithmetic beyond integers happens here; the value
// is M * 10^(P + exponent), formed by the caller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace lotwright {

struct DecimalText {
  bool negative = false;             // a "-" stood before the digits
  bool has_digit = false;            // at least one digit before the exponent part
  bool has_point = false;            // a "." was taken
  bool has_exponent_letter = false;  // an E or D (either case) was taken
  // M: the first 18 significant digits padded with zeros, 10^17 <= M < 10^18; 0 when the
  // digits hold no significant digit.
  std::uint64_t significand = 0;
  int point_exponent = 0;  // P: the digits stand for M * 10^P
  int exponent = 0;        // the exponent part, saturated at magnitude 32767
  // Without a point: the value of the digits as an integer (the sign aside), exact up to 10
  // significant digits and digits_value_cap beyond, enough to decide whether they are a
  // 16- or 32-bit integer form. 0 otherwise.
  std::uint64_t digits_value = 0;
  char suffix = '\0';   // the type suffix taken ("#", "!", "%", "&"), or '\0'
  std::size_t end = 0;  // the first character not taken
};

inline constexpr std::uint64_t digits_value_cap = std::uint64_t{1} << 32;

// Reads one decimal number from `start`. The caller has skipped the leading spaces, tabs and
// line feeds and cut `text` at the scan's character limit; the end of `text` ends the number.
DecimalText scan_decimal(std::string_view text, std::size_t start);

}  // namespace lotwright
