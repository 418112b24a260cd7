// One trade written as a line of the transaction file: split-adjusted, with the signs of the
// file (a purchase positive, a sale negative), each number fitted to its column, and the line
// checked by the program's own reading. The amount is never rounded. A price with more
// decimals than its column holds, and shares of a fraction finer than the shares column
// holds (0.1998348), are rounded to the most decimals the column holds, an exact half up, and
// said to be; shares that a split leaves without an exact decimal (10/3) are a problem.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "import/exact_fraction.h"
#include "import/export_entries.h"

namespace lotwright::importer {

struct TradeLine {
  std::optional<std::string> line;  // nothing when there are problems
  std::vector<std::string> problems;
  std::optional<std::string> rounded_price;   // "99.99999999 to 100.00", when it was rounded
  std::optional<std::string> rounded_shares;  // "1.63453043 to 1.634530", when they were
  Fraction exact_shares{0, 1};                // the restated shares' size before rounding
  Fraction written_shares{0, 1};              // and as written
};

// `factor`: the new shares per share as traded of the splits after the trade, which
// `splits` names ("the split of line 9 (2:1)"), empty when none follows it.
TradeLine write_trade_line(const ExportTrade& trade, Fraction factor, const std::string& splits);

}  // namespace lotwright::importer
