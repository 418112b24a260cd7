#include "engine/transaction_reading.h"

#include <cmath>

#include "engine/trade_date.h"
#include "engine/transaction_line.h"
#include "support/numbers/thresholds.h"

namespace lotwright {

LineOutcome TransactionReading::take_line(std::string_view text) {
  auto cut = cut_transaction_line(text);
  if (!cut) return LineOutcome::short_line;
  TransactionLine& line = *cut;

  if (std::fabs(line.amount) < money_threshold || std::fabs(line.price) < money_threshold ||
      std::fabs(line.shares) < share_threshold) {
    return LineOutcome::no_value;
  }

  const auto ignore_line = [&line] {
    line.amount = 0.0;
    line.price = 0.0;
    line.shares = 0.0;
  };

  // A date that names no day cannot be ordered or held: an ignored one is dropped before
  // it could decide the order of the next line.
  const TradeDate date(line.date);
  if (!date.is_calendar_date()) {
    on_fault_(text, "Date is not a calendar date");
    return LineOutcome::dropped;
  }

  // Dates compare by century, then as text by character codes. The line's date is the last
  // one from here on, whether it is in order or not.
  const std::uint64_t order_key = date.order_key();
  const bool before_the_last = order_key < last_date_;
  last_date_ = order_key;
  if (before_the_last) {
    on_fault_(text, "File is not in date order");
    ignore_line();
  }

  // An ignored line has all three numbers 0 and so passes this check.
  if ((line.shares < 0.0 && line.amount > 0.0) || (line.shares > 0.0 && line.amount < 0.0)) {
    on_fault_(text, "Amount and shares must have the same sign");
    ignore_line();
  }

  if (line.shares < sale_threshold) {
    if (lists_.liquidations.size() >= limits_.most_rows) {
      return LineOutcome::too_many_liquidations;
    }
    // Made in its place, so that the date is copied once.
    Liquidation& sale = lists_.liquidations.emplace_back();
    sale.date = date;
    sale.amount = 0.0 - line.amount;
    sale.price = line.price;
    sale.shares = 0.0 - line.shares;
    return LineOutcome::liquidation;
  }
  if (line.shares > purchase_threshold) {
    if (lists_.purchases.size() >= limits_.most_rows) {
      return LineOutcome::too_many_purchases;
    }
    PurchaseLot& lot = lists_.purchases.emplace_back();
    lot.date = date;
    lot.amount = line.amount;
    lot.price = line.price;
    lot.shares = line.shares;
    return LineOutcome::purchase;
  }
  return LineOutcome::dropped;
}

TransactionFileReading::TransactionFileReading(TransactionLists& lists, RunAnswers& answers,
                                               ListLimits limits)
    : answers_(answers),
      rules_(lists, limits, [&answers](std::string_view line, std::string_view message) {
        answers.bad_line(line, message);
      }) {
  // Lists with a limit get room for all of it at once, so that they never move.
  if (limits != no_list_limits) {
    lists.purchases.reserve(limits.most_rows);
    lists.liquidations.reserve(limits.most_rows);
  }
}

void TransactionFileReading::take(std::string_view line) {
  const LineOutcome outcome = rules_.take_line(line);
  if (outcome == LineOutcome::too_many_purchases) answers_.list_full(TransactionList::purchases);
  if (outcome == LineOutcome::too_many_liquidations) {
    answers_.list_full(TransactionList::liquidations);
  }
}

}  // namespace lotwright
