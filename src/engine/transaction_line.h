// One line of the transaction file cut into its fixed columns: the trade date as text and
// the amount, price and shares as numbers.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "support/numbers/number_text.h"

namespace lotwright {

// Columns 1-6 date, 30-39 amount, 41-50 price, 52-60 shares; the rest is not read.
inline constexpr std::size_t transaction_line_length = 60;

// The date is a view of the line's own text, valid while that text is: the reader makes it
// a TradeDate only for a line whose numbers it keeps.
struct TransactionLine {
  std::string_view date;  // columns 1-6 as read
  double amount = 0.0;
  double price = 0.0;
  double shares = 0.0;
};

// nullopt for a line shorter than 60 characters. Each number column goes through
// parse_number, so a column without a number reads as 0, and a column that fails to
// convert raises its RunFailure ("Overflow", "Type mismatch"). Defined here so that the
// reader of every line of a file has it inlined.
inline std::optional<TransactionLine> cut_transaction_line(std::string_view text) {
  // Start (from 0) and width of each column.
  constexpr std::size_t date_start = 0, date_width = 6;
  constexpr std::size_t amount_start = 29, amount_width = 10;
  constexpr std::size_t price_start = 40, price_width = 10;
  constexpr std::size_t shares_start = 51, shares_width = 9;
  if (text.size() < transaction_line_length) return std::nullopt;
  TransactionLine line;
  line.date = text.substr(date_start, date_width);
  // Left to right, so that the first faulty column is the one that fails.
  line.amount = parse_number(text.substr(amount_start, amount_width));
  line.price = parse_number(text.substr(price_start, price_width));
  line.shares = parse_number(text.substr(shares_start, shares_width));
  return line;
}

}  // namespace lotwright
