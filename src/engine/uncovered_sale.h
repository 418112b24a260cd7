// A sale that sells more shares than the purchases before it still hold: matching covers
// what it can, and the rest is in no row of the report. The run names each such sale, so
// that a purchase left out of the file, or a mistyped figure, does not go unseen.
#pragma once

#include <string>

#include "engine/trade_date.h"

namespace lotwright {

struct UncoveredSale {
  TradeDate sold;
  double shares = 0.0;  // the shares no purchase covered, positive
};

// "the sale of 260105 sells 20 more shares than are held; they are in no row of the report",
// the shares rounded as the report's shares column rounds them, without its padding and
// without zeros after the point.
std::string describe_uncovered_sale(const UncoveredSale& sale);

}  // namespace lotwright
