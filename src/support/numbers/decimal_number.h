// A decimal number converted by the full steps: the digits read into M and its decimal
// exponent, M scaled by the table's powers of ten in the extended format, one rounding to a
// double, and the type suffix judged. Every decimal text can go this way; scan_number sends
// the short plain ones by a quicker way that gives the same bits (internal/short_decimal.h).
#pragma once

#include <cstddef>
#include <string_view>

#include "support/numbers/number_scan.h"

namespace lotwright {

// The decimal number at `start`, where the caller has skipped the spaces, tabs and line
// feeds before it. At most 255 characters from `start` are examined. Fails with "Overflow"
// and "Type mismatch" as RunFailure.
NumberScan scan_decimal_number(std::string_view text, std::size_t start);

}  // namespace lotwright
