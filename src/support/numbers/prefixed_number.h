// Numbers written with the "&" prefix: "&H" hexadecimal, "&O" or a bare "&" octal. They are
// integers read without skipping blanks, taken as 16- or 32-bit two's complement values.
#pragma once

#include <cstddef>
#include <string_view>

#include "support/numbers/number_scan.h"

namespace lotwright {

// Reads the prefixed number whose "&" stands at `ampersand`. Fails with "Type mismatch"
// when a "%" or "&" suffix does not fit the number; a prefixed number never overflows.
NumberScan scan_prefixed_number(std::string_view text, std::size_t ampersand);

}  // namespace lotwright
