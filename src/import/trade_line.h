// One trade written as a line of the transaction file: split-adjusted, with the signs of the
// file (a purchase positive, a sale negative), each number fitted to its column without
// losing a digit (a price with more decimals than its column holds is rounded, and said to
// be), and the line checked by the program's own reading.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "import/export_rows.h"
#include "import/split_restatement.h"

namespace lotwright::importer {

struct TradeLine {
  std::optional<std::string> line;  // nothing when there are problems
  std::vector<std::string> problems;
  std::optional<std::string> rounded_price;  // "99.99999999 to 100.00", when it was rounded
};

TradeLine write_trade_line(const ExportTrade& trade, const TradeRestatement& restatement);

}  // namespace lotwright::importer
