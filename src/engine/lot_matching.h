// Lot matching: every liquidation is covered first in, first out from the purchases, cut
// into pieces priced to the cent, and each piece goes to the short-term or the long-term
// table by its holding period, counted across the years with the dates' parts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/trade_date.h"
#include "engine/transactions.h"
#include "engine/uncovered_sale.h"

namespace lotwright {

struct GainRow {
  DateText bought;
  DateText sold;
  double shares = 0.0;
  double sales_amount = 0.0;
  double purchase_amount = 0.0;
  double gain = 0.0;
};

// Rows in liquidation order, and within one liquidation in purchase order. The tables grow
// as needed: the list limits bound them (at most 199 rows in all).
struct TermTable {
  std::vector<GainRow> rows;
};

// Gives the sales that the purchases did not cover whole, in sale order, each with the
// shares left out of the tables. Fails with "Overflow" when a cost or proceeds product, a
// remaining amount or a gain leaves the range of a double.
std::vector<UncoveredSale> match_lots(TransactionLists& lists, TermTable& short_term,
                                      TermTable& long_term);

}  // namespace lotwright
