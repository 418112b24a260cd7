#include "engine/transaction_line.h"

#include "support/numbers/number_text.h"

namespace lotwright {
namespace {

// Start (from 0) and width of each column.
constexpr std::size_t date_start = 0, date_width = 6;
constexpr std::size_t amount_start = 29, amount_width = 10;
constexpr std::size_t price_start = 40, price_width = 10;
constexpr std::size_t shares_start = 51, shares_width = 9;

}  // namespace

std::optional<TransactionLine> cut_transaction_line(std::string_view text) {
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
