// The rules that turn the lines of the transaction file, one at a time, into purchases and
// liquidations: the silent skips, the calendar-date, date-order and sign checks, and the
// list limits. The user's part (the fault dialogue, the end at a list limit) is left to the
// caller.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>

#include "engine/trade_date.h"
#include "engine/transactions.h"

namespace lotwright {

enum class LineOutcome {
  short_line,             // fewer than 60 characters
  no_value,               // amount, price or shares too small in size to be used
  purchase,               // appended to the purchase list
  liquidation,            // appended to the liquidation list
  dropped,                // shares from 0.0005 to 0.005 in size, or a line the user chose to ignore
  too_many_purchases,     // it would have been the 101st purchase; nothing was appended
  too_many_liquidations,  // it would have been the 101st liquidation; nothing was appended
};

// The fault dialogue: given the line as read and the message, it returns only when the
// user chose to ignore the line (any other choice ends the program).
using TransactionFaultHandler =
    std::function<void(std::string_view line, std::string_view message)>;

class TransactionReading {
 public:
  TransactionReading(TransactionLists& lists, TransactionFaultHandler on_fault)
      : lists_(lists), on_fault_(std::move(on_fault)) {}

  // One line as delivered by the channel, without its line end. Failures of the number
  // columns ("Overflow", "Type mismatch") pass through.
  LineOutcome take_line(std::string_view text);

 private:
  TransactionLists& lists_;
  TransactionFaultHandler on_fault_;
  // The date_order_key of the last line that reached the date-order check, ignored lines
  // included, so that the next line is compared with it; a line whose date is no calendar
  // date never reaches it. It starts as "000000" of the 1900s: below 710101 and 000101.
  std::uint64_t last_date_ = six_character_key("000000");
};

}  // namespace lotwright
