#include "engine/lot_matching.h"

#include <cstddef>

#include "support/numbers/overflow_check.h"
#include "support/numbers/rounding.h"
#include "support/numbers/thresholds.h"

namespace lotwright {
namespace {

// Holding period as (months * 100 + days), months counted across the years by moving the
// purchase date forward a year at a time, so across 1999-2000 too (99 to 100). 1200 is
// exactly 12 months, a sale on the anniversary of its purchase; 1201 is one day more.
int holding_value(const DateParts& bought, const DateParts& sold) {
  int year = bought.year;
  int month = bought.month;
  while (sold.year > year) {
    month -= 12;
    ++year;
  }
  return (sold.month - month) * 100 - bought.day + sold.day;
}

// Long term: held more than 12 months, or more than 6 months for a purchase year (as read,
// before the holding loop moves it) before 88; a purchase of 2005, year 105, is not one.
// The holding starts the day after the purchase, so a sale on the anniversary has held
// exactly the period, and is short term.
bool is_long_term(int holding, int bought_year) {
  return holding > 1200 || (holding > 600 && bought_year < 88);
}

}  // namespace

std::vector<UncoveredSale> match_lots(TransactionLists& lists, TermTable& short_term,
                                      TermTable& long_term) {
  std::vector<UncoveredSale> uncovered;
  auto& purchases = lists.purchases;
  // Every piece uses up its purchase or its sale, or both: there are at most as many pieces
  // as trades, and either table has room for all of them from the start.
  const std::size_t most_pieces = purchases.size() + lists.liquidations.size();
  short_term.rows.reserve(most_pieces);
  long_term.rows.reserve(most_pieces);
  // Every purchase before this one is used up; it only moves forward.
  std::size_t first_open = 0;
  // The parts of one purchase's date, worked out once for all its pieces: a purchase that
  // covers several sales is the first open one of each after the first.
  std::size_t parts_of = purchases.size();
  DateParts bought;
  for (Liquidation& sale : lists.liquidations) {
    const DateParts sold = sale.date.parts();
    for (std::size_t p = first_open; p < purchases.size(); ++p) {
      PurchaseLot& lot = purchases[p];
      if (p != parts_of) {
        bought = lot.date.parts();
        parts_of = p;
      }

      const double matched = sale.shares > lot.shares ? lot.shares : sale.shares;
      lot.shares -= matched;
      sale.shares -= matched;

      // The last piece of a purchase takes its whole remaining amount, and the last piece
      // of a sale its whole remaining proceeds, so the pieces add up to the amounts read.
      // Amounts and prices of any size can be read, so a product, a remainder (a negative
      // price makes it grow) or a gain may leave the range of a double: "Overflow".
      double cost = 0.0;
      if (lot.shares < share_threshold) {
        first_open = p + 1;
        cost = lot.amount;
      } else {
        cost = round2(overflow_checked(lot.price * matched));
      }
      lot.amount = overflow_checked(lot.amount - cost);

      double proceeds = 0.0;
      if (sale.shares < share_threshold) {
        proceeds = sale.amount;
      } else {
        proceeds = round2(overflow_checked(sale.price * matched));
      }
      sale.amount = overflow_checked(sale.amount - proceeds);

      const double gain = overflow_checked(proceeds - cost);
      TermTable& table =
          is_long_term(holding_value(bought, sold), bought.year) ? long_term : short_term;
      // Made in its place, so that each date is copied once.
      GainRow& row = table.rows.emplace_back();
      row.bought = lot.date;
      row.sold = sale.date;
      row.shares = matched;
      row.sales_amount = proceeds;
      row.purchase_amount = cost;
      row.gain = gain;

      if (sale.shares < share_threshold) break;
    }
    // The purchases ran out before the sale was covered.
    if (sale.shares >= share_threshold) uncovered.push_back({sale.date, sale.shares});
  }
  return uncovered;
}

}  // namespace lotwright
