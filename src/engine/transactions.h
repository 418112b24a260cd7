// The transaction file: fixed-column lines of purchases and sales of one security, read
// into the purchase list and the liquidation list up to the run's list limits (reading
// them is transaction_reading.h); and the dialogue's screen for a line that breaks a rule
// of the file.
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "engine/date_text.h"
#include "support/console/console.h"

namespace lotwright {

inline constexpr std::string_view transaction_guide_line =
    "YYMMDD DDDDDDDDDDDDDDDDDDDDD AAAAAAAAAA PPPPPPPPPP SSSSSSSSS";
// The channel on which the driver has opened the transaction file for reading.
inline constexpr int transaction_channel = 1;

// The exit statuses of the ends of reading that write no report, apart from every other
// status of the program: 0 (a report, END, a break), 1 and 2 (the command line), the
// failure numbers (5 to 76) and 99 (a fault of the program itself).
inline constexpr int cancelled_status = 80;  // Cancel in the fault dialogue
inline constexpr int too_many_purchases_status = 81;
inline constexpr int too_many_liquidations_status = 82;

struct PurchaseLot {
  DateText date;        // columns 1-6, as read
  double amount = 0.0;  // remaining cost basis
  double price = 0.0;
  double shares = 0.0;  // remaining shares
};

struct Liquidation {
  DateText date;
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

// The fault dialogue for one line: the line under the column guide, the message, and the
// question Ignore or Cancel. Returns when the user chose Ignore (any answer not beginning
// with C or c); Cancel ends the program with cancelled_status and the message. Its text
// stays on the screen.
void report_transaction_error(Console& console, std::string_view line, std::string_view message);

}  // namespace lotwright
