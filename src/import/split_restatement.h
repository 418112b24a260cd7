// Stock splits carried back onto the trades before them, so that the transaction file
// holds the split-adjusted history: a trade's shares times the ratios of the splits after
// it, its price divided by them, its amount unchanged. A split counts for the trades dated
// before its day; the trades of its day are taken as already split, its day being the first
// on which the shares trade split.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "import/exact_fraction.h"
#include "import/export_entries.h"
#include "import/import_problem.h"

namespace lotwright::importer {

// Kept small, one for each trade of an export that may hold many.
struct TradeRestatement {
  Fraction factor{1, 1};          // new shares per share as traded
  std::uint32_t first_after = 0;  // the first split after the trade, in date order
  bool computable = true;         // false when the ratios' product is too large to hold exactly
};

struct Restatements {
  std::vector<TradeRestatement> of_trade;  // one for each trade, in the same order
  std::vector<ImportProblem> problems;     // a split before every trade; ratios too large
  // The splits of known ratio in date order, as messages name them: line and ratio.
  std::vector<std::pair<std::size_t, std::string>> splits;

  // "the split of line 9 (2:1)" or "the splits of lines 4 (2:1) and 9 (3:2)": those after the
  // trade; empty when none follows it.
  std::string splits_after(const TradeRestatement& restatement) const;
};

Restatements restate_for_splits(const std::vector<ExportTrade>& trades,
                                const std::vector<ExportSplit>& splits);

}  // namespace lotwright::importer
