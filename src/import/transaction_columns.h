// The fixed columns of a transaction file, as the program reads them: date 1-6, description
// 8-28, amount 30-39, price 41-50, shares 52-60, each number right-aligned in its column.
// A number is written exactly or not at all; only a price, which merely divides an amount
// between the pieces of a lot, is rounded to the decimals its column has room for.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "import/exact_decimal.h"
#include "import/exact_fraction.h"

namespace lotwright::importer {

inline constexpr std::string_view guide_line =
    "YYMMDD DDDDDDDDDDDDDDDDDDDDD AAAAAAAAAA PPPPPPPPPP SSSSSSSSS";

inline constexpr std::size_t description_width = 21;
inline constexpr std::size_t amount_width = 10;
inline constexpr std::size_t price_width = 10;
inline constexpr std::size_t shares_width = 9;
// Money keeps its cents: amounts and prices show at least two decimals where they fit.
inline constexpr int money_decimals = 2;

// The value's text for a column of `width`: with at least `min_decimals` decimals when they
// fit, otherwise with the fewest that show it exactly; nothing when even those do not fit.
std::optional<std::string> number_text_for(const ExactDecimal& value, std::size_t width,
                                           int min_decimals);

// The price as the price column holds it: exact when it fits, otherwise rounded (an exact
// half up) to the most decimals that fit; nothing when not even its whole part fits.
std::optional<ExactDecimal> price_for_column(Fraction price);

// Shares of a fraction finer than the shares column holds, rounded (an exact half up) to the
// most decimals that fit with the sign a sale takes; nothing when not even the whole shares fit
// or the rounding leaves none.
std::optional<ExactDecimal> shares_for_column(Fraction shares, bool negative);

// The description cut to its 21 characters, or filled with blanks to them. Control
// characters (a line break, a tab, the end-of-file character 26) become blanks, and a cut
// never falls inside a UTF-8 character, which then gives way to blanks.
std::string description_column(std::string_view description);

// The line: date YYMMDD, the description column, and the three number texts, each at most
// its column's width.
std::string transaction_line(std::string_view date, std::string_view description,
                             std::string_view amount, std::string_view price,
                             std::string_view shares);

}  // namespace lotwright::importer
