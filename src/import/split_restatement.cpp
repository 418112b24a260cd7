/*
 * Gives each trade the product of the ratios of the splits dated after it, along with a phrase
 * naming those splits for use in later messages. Splits are first checked against the trades, then
 * sorted by day, then multiplied up trade by trade; problems from both steps go into one list.
 */
#include "import/split_restatement.h"

#include <algorithm>

namespace lotwright::importer {
namespace {

std::string named_splits(const std::vector<const ExportSplit*>& after) {
  std::string text = after.size() == 1 ? "the split of line " : "the splits of lines ";
  for (std::size_t i = 0; i < after.size(); ++i) {
    if (i > 0) text += i + 1 == after.size() ? " and " : ", ";
    text += std::to_string(after[i]->line) + " (" + after[i]->ratio_text + ")";
  }
  return text;
}

}  // namespace

Restatements restate_for_splits(const std::vector<ExportTrade>& trades,
                                const std::vector<ExportSplit>& splits) {
  Restatements result;
  for (const ExportSplit& split : splits) {
    // The comparison is strict, so a split on the very day of the first trade is reported too.
    const bool traded_before = std::any_of(
        trades.begin(), trades.end(), [&](const auto& trade) { return trade.day < split.day; });
    if (!traded_before) {
      result.problems.push_back({split.line, "the split comes before every trade"});
    }
  }
  std::vector<const ExportSplit*> in_date_order;
  for (const ExportSplit& split : splits) in_date_order.push_back(&split);
  // Stable, so splits of the same day keep the order in which they were given.
  std::stable_sort(in_date_order.begin(), in_date_order.end(),
                   [](const auto* a, const auto* b) { return a->day < b->day; });

  for (const ExportTrade& trade : trades) {
    TradeRestatement restatement;
    std::vector<const ExportSplit*> after;
    for (const ExportSplit* split : in_date_order) {
      if (split->day <= trade.day) continue;
      after.push_back(split);
      // With 2:1 and then 3:2 after the trade, the factor goes 1, 2, 3.
      const auto factor = multiplied(restatement.factor, split->factor);
      if (!factor) {
        result.problems.push_back(
            {trade.line,
             "the ratios of the splits after the trade multiply to more than can be "
             "computed exactly"});
        // The factor now lacks this split and those after it, so it must not be used; the entry is
        // still added below to keep of_trade in step with trades.
        restatement.computable = false;
        break;
      }
      restatement.factor = *factor;
    }
    if (!after.empty()) restatement.splits = named_splits(after);
    result.of_trade.push_back(std::move(restatement));
  }
  return result;
}

}  // namespace lotwright::importer
