// The two term tables that lot matching fills, one gain row for each piece of a sale
// covered by one purchase, and the range of rows of each that the year selection gives the
// report and the CSV.
#pragma once

#include <vector>

#include "engine/trade_date.h"

namespace lotwright {

struct GainRow {
  TradeDate bought;
  TradeDate sold;
  double shares = 0.0;
  double sales_amount = 0.0;
  double purchase_amount = 0.0;
  double gain = 0.0;
};

// Rows in liquidation order, and within one liquidation in purchase order. The tables grow
// as needed: the dialogue's list limits bound them (at most 199 rows in all).
struct TermTable {
  std::vector<GainRow> rows;
};

// Rows numbered from 1. first == 0: nothing of the table is reported; last < first: empty.
struct RowRange {
  int first = 1;
  int last = 0;
};

}  // namespace lotwright
