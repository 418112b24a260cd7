// One line of the transaction file cut into its fixed columns: the trade date as text and
// the amount, price and shares as numbers.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace lotwright {

// Columns 1-6 date, 30-39 amount, 41-50 price, 52-60 shares; the rest is not read.
inline constexpr std::size_t transaction_line_length = 60;

// The date is a view of the line's own text, valid while that text is.
struct TransactionLine {
  std::string_view date;  // 6 characters, never validated
  double amount = 0.0;
  double price = 0.0;
  double shares = 0.0;
};

// nullopt for a line shorter than 60 characters. Each number column goes through
// parse_number, so a column without a number reads as 0, and a column that fails to
// convert raises its RunFailure ("Overflow", "Type mismatch").
std::optional<TransactionLine> cut_transaction_line(std::string_view text);

}  // namespace lotwright
