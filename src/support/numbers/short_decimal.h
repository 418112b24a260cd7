// The quick way of number scanning for the common column: a short plain decimal, an
// optional sign and at most 15 digits with at most three after the point, and nothing after
// it that could go on with the number. Its value is one IEEE division of two exact doubles,
// which gives the same bits as the full steps (decimal_number.h); short_decimal.cpp proves it.
#pragma once

#include <cfloat>
#include <cstddef>
#include <optional>
#include <string_view>

#include "support/numbers/number_scan.h"

namespace lotwright {

// The division is correctly rounded only where a double is computed as a double; an x87
// unit holding it wider would round twice, and there every text takes the full steps.
inline constexpr bool short_decimals_divide_once = FLT_EVAL_METHOD == 0;

// The number at `start` (the spaces, tabs and line feeds before it skipped) when it is a
// short plain decimal; nothing for every other text, which the full steps must read. Never
// fails: a text that could fail is not a short plain decimal.
std::optional<NumberScan> scan_short_decimal(std::string_view text, std::size_t start);

}  // namespace lotwright
