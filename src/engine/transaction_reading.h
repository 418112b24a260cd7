// Reading the transaction file: the rules that turn its lines, one at a time, into
// purchases and liquidations (the silent skips, the calendar-date, date-order and sign
// checks, the list limits), and the reading stage, which hands the decisions those rules
// leave open to the run's answers.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>

#include "engine/run_answers.h"
#include "engine/transaction_lists.h"
#include "support/channels/line_taker.h"

namespace lotwright {

enum class LineOutcome {
  short_line,             // fewer than 60 characters
  no_value,               // amount, price or shares too small in size to be used
  purchase,               // appended to the purchase list
  liquidation,            // appended to the liquidation list
  dropped,                // shares from 0.0005 to 0.005 in size, or a line the user chose to ignore
  too_many_purchases,     // one past the purchase list's limit; nothing was appended
  too_many_liquidations,  // one past the liquidation list's limit; nothing was appended
};

// The decision on a line that breaks a rule: given the line as read and the message, it
// returns only when the line is to be dropped (any other decision ends the run).
using TransactionFaultHandler =
    std::function<void(std::string_view line, std::string_view message)>;

class TransactionReading {
 public:
  TransactionReading(TransactionLists& lists, ListLimits limits, TransactionFaultHandler on_fault)
      : lists_(lists), limits_(limits), on_fault_(std::move(on_fault)) {}

  // One line as delivered by the channel, without its line end. Failures of the number
  // columns ("Overflow", "Type mismatch") pass through.
  LineOutcome take_line(std::string_view text);

 private:
  TransactionLists& lists_;
  ListLimits limits_;
  TransactionFaultHandler on_fault_;
  // The order key of the date of the last line that reached the date-order check, ignored
  // lines included, so that the next line is compared with it; a line whose date is no
  // calendar date never reaches it. It starts below the key of every calendar date.
  std::uint64_t last_date_ = 0;
};

// The reading stage: every line handed to it, in the file's order, goes through the rules
// into the two lists. A line that breaks a rule goes to the answers' bad_line, and a line
// one past a list's limit to their list_full, which ends the run. Failures of the number
// columns pass through.
class TransactionFileReading final : public LineTaker {
 public:
  TransactionFileReading(TransactionLists& lists, RunAnswers& answers, ListLimits limits);

  void take(std::string_view line) override;

 private:
  RunAnswers& answers_;
  TransactionReading rules_;
};

}  // namespace lotwright
