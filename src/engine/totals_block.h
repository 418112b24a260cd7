// TotalsBlock: the four sums of one report total (shares, sales amount, purchase amount,
// gain). Sums are kept unrounded, each stored as a double; only the printed copy is
// rounded, shares to thousandths and money to the cent.
#pragma once

#include "engine/gain_tables.h"

namespace lotwright {

struct TotalsBlock {
  double shares = 0.0;
  double sales_amount = 0.0;
  double purchase_amount = 0.0;
  double gain = 0.0;

  // Fail with "Overflow" when a sum leaves the range of a double.
  void add(const GainRow& row);
  void add(const TotalsBlock& other);
  // The printed values: round_thousandths of the shares, round2 of the three amounts.
  TotalsBlock rounded() const;

  bool operator==(const TotalsBlock&) const = default;
};

}  // namespace lotwright
