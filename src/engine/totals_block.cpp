#include "engine/totals_block.h"

#include "support/rounding.h"

namespace lotwright {

void TotalsBlock::add(const GainRow& row) {
  shares += row.shares;
  sales_amount += row.sales_amount;
  purchase_amount += row.purchase_amount;
  gain += row.gain;
}

void TotalsBlock::add(const TotalsBlock& other) {
  shares += other.shares;
  sales_amount += other.sales_amount;
  purchase_amount += other.purchase_amount;
  gain += other.gain;
}

TotalsBlock TotalsBlock::rounded() const {
  return TotalsBlock{round_thousandths(shares), round2(sales_amount), round2(purchase_amount),
                     round2(gain)};
}

}  // namespace lotwright
