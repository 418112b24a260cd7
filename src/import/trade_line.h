// One trade written as a line of the transaction file: split-adjusted, with the signs of the
// file (a purchase positive, a sale negative), each number fitted to its column without
// losing a digit, and the line checked by the program's own reading.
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
};

TradeLine write_trade_line(const ExportTrade& trade, const TradeRestatement& restatement);

}  // namespace lotwright::importer
