/*
 * Accumulates gain rows into a block, folds that block into wider totals, and hands out a rounded
 * copy for printing.
 */
#include "engine/totals_block.h"

#include "support/numbers/overflow_check.h"
#include "support/numbers/rounding.h"

namespace lotwright {

// A sum beyond the range of a double fails with "Overflow" before it is stored.
void TotalsBlock::add(const GainRow& row) {
  // The sums are stored one by one, so a failure on a later one leaves the earlier ones already
  // changed.
  shares = overflow_checked(shares + row.shares);
  sales_amount = overflow_checked(sales_amount + row.sales_amount);
  purchase_amount = overflow_checked(purchase_amount + row.purchase_amount);
  gain = overflow_checked(gain + row.gain);
}

// `other` keeps its sums; the report clears a subtotal after adding it, or its rows would count
// twice.
void TotalsBlock::add(const TotalsBlock& other) {
  shares = overflow_checked(shares + other.shares);
  sales_amount = overflow_checked(sales_amount + other.sales_amount);
  purchase_amount = overflow_checked(purchase_amount + other.purchase_amount);
  gain = overflow_checked(gain + other.gain);
}

TotalsBlock TotalsBlock::rounded() const {
  // Gain is rounded from its own sum: sales 10.004 and purchases 5.006 print as 10.00 and 5.01,
  // yet gain 4.998 prints as 5.00, not 4.99.
  return TotalsBlock{round_thousandths(shares), round2(sales_amount), round2(purchase_amount),
                     round2(gain)};
}

}  // namespace lotwright
