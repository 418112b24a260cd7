/*
 * Finds for each trade the factor that turns its shares into shares after the later splits.
 * restate_for_splits first names the splits that no trade precedes, then has SplitRatios sort the
 * splits by day and compute the missing ratios from the shares held. Last, it multiplies, trade by
 * trade, the known ratios of the splits dated after it. These steps append their problems to one
 * shared list.
 */
#include "import/split_restatement.h"

#include <algorithm>

namespace lotwright::importer {
namespace {

// "10:1", "1:10", "3:2": new shares for old ones.
std::string ratio_text(Fraction factor) {
  return std::to_string(factor.numerator) + ":" + std::to_string(factor.denominator);
}

// The splits in date order, those that give shares with the ratio their day's holding makes:
// the trades dated before the split, each restated by the splits between it and this one.
class SplitRatios {
 public:
  // Trades and problems are kept by reference and must outlive this object; the splits are copied,
  // because sorting and filling in ratios change them.
  SplitRatios(const std::vector<ExportTrade>& trades, const std::vector<ExportSplit>& splits,
              std::vector<ImportProblem>& problems)
      : trades_(trades), problems_(problems) {
    for (const ExportSplit& split : splits) in_date_order_.push_back(split);
    // Stable, so that splits of one day keep the order they were given in.
    std::stable_sort(in_date_order_.begin(), in_date_order_.end(),
                     [](const auto& a, const auto& b) { return a.day < b.day; });
    // Ascending order matters: ratio_from_holding(i) reads the factors of the splits before i,
    // which must be settled by then.
    for (std::size_t i = 0; i < in_date_order_.size(); ++i) {
      if (in_date_order_[i].received) ratio_from_holding(i);
    }
  }

  // Only the splits whose ratio is known.
  std::vector<const ExportSplit*> known() const {
    // The pointers lead into in_date_order_, so they are good only while this object lives.
    std::vector<const ExportSplit*> splits;
    for (const ExportSplit& split : in_date_order_) {
      if (split.factor) splits.push_back(&split);
    }
    return splits;
  }

 private:
  // Adds up what was bought and sold before the split's day, then divides the holding after the
  // split by the holding before it. With 10 bought, 4 sold and 6 received, 6 held become 12, a
  // factor of 2.
  void ratio_from_holding(std::size_t index) {
    ExportSplit& split = in_date_order_[index];
    Fraction bought{0, 1};
    Fraction sold{0, 1};
    bool traded_before = false;
    for (const ExportTrade& trade : trades_) {
      if (!(trade.day < split.day)) continue;
      traded_before = true;
      std::optional<Fraction> shares = fraction_of(trade.shares);
      // Brings the trade into the shares current just before this split. 10 bought before an
      // earlier 2:1 split and 5 bought after it count as 20 + 5 = 25. An earlier split of unknown
      // ratio is passed over.
      for (std::size_t earlier = 0; earlier < index && shares; ++earlier) {
        const ExportSplit& before = in_date_order_[earlier];
        if (trade.day < before.day && before.factor) shares = multiplied(*shares, *before.factor);
      }
      Fraction& total = trade.kind == TradeKind::sale ? sold : bought;
      // Empty when either the restating or the adding failed, so one check covers both.
      const auto sum = shares ? added(total, *shares) : std::nullopt;
      if (!sum)
        return refuse(split, "the shares held before it are more than can be computed exactly");
      total = *sum;
    }
    if (!traded_before) return;  // named as a split before every trade
    const auto held = subtracted(bought, sold);
    // Refusing a zero holding also keeps it from becoming the divisor below.
    if (!held || held->numerator == 0) {
      return refuse(split, "the split gives " + decimal_text(*split.received) +
                               " shares, but no shares are held before it");
    }
    // A negative count takes shares away: 100 held and -90 received leave 10, a factor of 1/10.
    const Fraction received = fraction_of(*split.received);
    const auto after =
        split.received->negative ? subtracted(*held, received) : added(*held, received);
    if (!after || after->numerator == 0) {
      return refuse(split, "the split gives " + decimal_text(*split.received) + " shares of the " +
                               fraction_text(*held) + " held before it, which leaves none");
    }
    const auto factor = divided(*after, *held);
    if (!factor) return refuse(split, "the split's ratio is more than can be computed exactly");
    split.factor = factor;
    split.ratio_text = decimal_text(*split.received) + " shares given to " + fraction_text(*held) +
                       ", " + ratio_text(*factor);
  }

  // Only records the problem. The caller returns without setting a factor, and known() then leaves
  // out a split that has none.
  void refuse(const ExportSplit& split, std::string message) {
    problems_.push_back({split.line, std::move(message)});
  }

  const std::vector<ExportTrade>& trades_;
  std::vector<ImportProblem>& problems_;
  std::vector<ExportSplit> in_date_order_;
};

}  // namespace

// The restatement must come from this same object, since first_after is an index into splits and
// may not exceed its size; the unsigned count would wrap.
std::string Restatements::splits_after(const TradeRestatement& restatement) const {
  const std::size_t count = splits.size() - restatement.first_after;
  if (count == 0) return {};
  std::string text = count == 1 ? "the split of line " : "the splits of lines ";
  for (std::size_t i = restatement.first_after; i < splits.size(); ++i) {
    // The last name is joined with "and", those between with commas: "4 (2:1), 9 (3:2) and 12
    // (2:1)".
    if (i > restatement.first_after) text += i + 1 == splits.size() ? " and " : ", ";
    text += std::to_string(splits[i].first) + " (" + splits[i].second + ")";
  }
  return text;
}

Restatements restate_for_splits(const std::vector<ExportTrade>& trades,
                                const std::vector<ExportSplit>& splits) {
  Restatements result;
  for (const ExportSplit& split : splits) {
    // Looks through all trades, so they need not be in date order.
    const bool traded_before = std::any_of(
        trades.begin(), trades.end(), [&](const auto& trade) { return trade.day < split.day; });
    if (!traded_before) {
      result.problems.push_back({split.line, "the split comes before every trade"});
    }
  }
  const SplitRatios ratios(trades, splits, result.problems);
  const std::vector<const ExportSplit*> in_date_order = ratios.known();
  for (const ExportSplit* split : in_date_order) {
    // Same order and length as in_date_order, so that first_after is an index into both.
    result.splits.emplace_back(split->line, split->ratio_text);
  }

  result.of_trade.reserve(trades.size());
  for (const ExportTrade& trade : trades) {
    TradeRestatement restatement;
    // The splits after the trade's day are the last of those in date order.
    std::size_t first = in_date_order.size();
    while (first > 0 && trade.day < in_date_order[first - 1]->day) --first;
    // With splits on days 3, 7 and 9, a trade of day 7 stops at index 2: only the split of day 9
    // restates it.
    restatement.first_after = static_cast<std::uint32_t>(first);
    for (std::size_t i = first; i < in_date_order.size(); ++i) {
      const auto factor = multiplied(restatement.factor, *in_date_order[i]->factor);
      if (!factor) {
        result.problems.push_back(
            {trade.line,
             "the ratios of the splits after the trade multiply to more than can be computed "
             "exactly"});
        // The factor now holds just part of the product, so this flag must be checked before using
        // it.
        restatement.computable = false;
        break;
      }
      restatement.factor = *factor;
    }
    // Added even when not computable, to keep of_trade in step with trades.
    result.of_trade.push_back(restatement);
  }
  return result;
}

}  // namespace lotwright::importer
