#include "engine/transaction_reading.h"

#include <cmath>
#include <string>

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

  // Dates compare by century, then as text by character codes.
  if (sorts_before(line.date, last_date_)) {
    on_fault_(text, "File is not in date order");
    ignore_line();
  }
  assign_date_order(last_date_, line.date);

  // An ignored line has all three numbers 0 and so passes this check.
  if ((line.shares < 0.0 && line.amount > 0.0) || (line.shares > 0.0 && line.amount < 0.0)) {
    on_fault_(text, "Amount and shares must have the same sign");
    ignore_line();
  }

  if (line.shares < sale_threshold) {
    if (lists_.liquidations.size() >= transaction_list_limit) {
      return LineOutcome::too_many_liquidations;
    }
    lists_.liquidations.push_back(
        Liquidation{std::string(line.date), 0.0 - line.amount, line.price, 0.0 - line.shares});
    return LineOutcome::liquidation;
  }
  if (line.shares > purchase_threshold) {
    if (lists_.purchases.size() >= transaction_list_limit) {
      return LineOutcome::too_many_purchases;
    }
    lists_.purchases.push_back(
        PurchaseLot{std::string(line.date), line.amount, line.price, line.shares});
    return LineOutcome::purchase;
  }
  return LineOutcome::dropped;
}

}  // namespace lotwright
