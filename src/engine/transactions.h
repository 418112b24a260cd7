// The transaction file: fixed-column lines of purchases and sales of one security, read
// from channel 1 into the purchase list and the liquidation list, with the dialogue for
// lines out of date order or with mixed signs, and the list limits of 100.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/console.h"
#include "support/text_channels.h"

namespace lotwright {

inline constexpr std::string_view transaction_guide_line =
    "YYMMDD DDDDDDDDDDDDDDDDDDDDD AAAAAAAAAA PPPPPPPPPP SSSSSSSSS";
inline constexpr int transaction_list_limit = 100;

struct PurchaseLot {
  std::string date;     // columns 1-6, as read
  double amount = 0.0;  // remaining cost basis
  double price = 0.0;
  double shares = 0.0;  // remaining shares
};

struct Liquidation {
  std::string date;
  double amount = 0.0;  // remaining proceeds, positive
  double price = 0.0;   // as read, sign unchanged
  double shares = 0.0;  // remaining shares, positive
};

// Both lists in file order; row n of the specification's lists is element n - 1.
struct TransactionLists {
  std::vector<PurchaseLot> purchases;
  std::vector<Liquidation> liquidations;
};

void read_transactions(Console& console, ChannelTable& channels, TransactionLists& lists);

}  // namespace lotwright
