// The two lists that the reading of a transaction file fills and the matching uses up: the
// purchases, each a lot whose shares and cost the sales draw on, and the liquidations; and
// the most rows either may hold in a run.
#pragma once

#include <cstddef>
#include <limits>
#include <vector>

#include "engine/trade_date.h"

namespace lotwright {

struct PurchaseLot {
  TradeDate date;       // columns 1-6, as read
  double amount = 0.0;  // remaining cost basis
  double price = 0.0;
  double shares = 0.0;  // remaining shares
};

struct Liquidation {
  TradeDate date;
  double amount = 0.0;  // remaining proceeds, positive
  double price = 0.0;   // as read, sign unchanged
  double shares = 0.0;  // remaining shares, positive
};

// Both lists in file order; the row numbered n (counted from 1) is element n - 1.
struct TransactionLists {
  std::vector<PurchaseLot> purchases;
  std::vector<Liquidation> liquidations;
};

enum class TransactionList { purchases, liquidations };

// The most rows each list of a run may hold: the dialogue's 100, which its messages at a
// full list name, or none for the command, whose lists grow with the file.
struct ListLimits {
  std::size_t most_rows = 0;
  bool operator==(const ListLimits&) const = default;
};
inline constexpr ListLimits dialogue_list_limits{100};
inline constexpr ListLimits no_list_limits{std::numeric_limits<std::size_t>::max()};

}  // namespace lotwright
