/*
 * Fits numbers and descriptions to the fixed columns of a transaction line. price_for_column and
 * shares_for_column choose a value by trying it against number_text_for, which decides whether a
 * text fits; transaction_line then joins the finished texts.
 */
#include "import/transaction_columns.h"

#include "import/field_text.h"

namespace lotwright::importer {
namespace {

// The text must not be longer than the width, or the unsigned count of blanks wraps.
std::string right_aligned(std::string_view text, std::size_t width) {
  return std::string(width - text.size(), ' ') + std::string(text);
}

// The most decimals a price column could hold: a whole part of one digit and the point.
constexpr int most_price_decimals = static_cast<int>(price_width) - 2;

}  // namespace

std::optional<std::string> number_text_for(const ExactDecimal& value, std::size_t width,
                                           int min_decimals) {
  // For ten characters and two decimals, 12345678.50 is one too long, so 12345678.5 is taken.
  for (const int decimals : {min_decimals, 0}) {
    std::string text = decimal_text(value, decimals);
    if (text.size() <= width) return text;
  }
  return std::nullopt;
}

std::optional<ExactDecimal> price_for_column(Fraction price) {
  if (const auto exact = exact_decimal_of(price)) {
    if (number_text_for(*exact, price_width, money_decimals)) return exact;
  }
  // Rounds the original price anew at each step, never an already rounded one: 100/3 fits first
  // with seven decimals, as 33.3333333.
  for (int decimals = most_price_decimals; decimals >= 0; --decimals) {
    const auto rounded = rounded_decimal(price, decimals);
    if (rounded && number_text_for(*rounded, price_width, money_decimals)) return rounded;
  }
  return std::nullopt;
}

std::optional<ExactDecimal> shares_for_column(Fraction shares, bool negative) {
  // The sign takes a place: 0.1998348 fits as a purchase, but as a sale it becomes -0.199835. The
  // result is returned without its sign, which the caller puts back.
  for (int decimals = static_cast<int>(shares_width) - 2; decimals >= 0; --decimals) {
    auto rounded = rounded_decimal(shares, decimals);
    if (!rounded || is_zero(*rounded)) continue;
    if (negative) *rounded = negated(*rounded);
    if (number_text_for(*rounded, shares_width, 0)) return absolute(*rounded);
  }
  return std::nullopt;
}

std::string description_column(std::string_view description) {
  // One byte more than the width shows whether a cut is needed and whether it would fall inside a
  // character.
  std::string column(description.substr(0, description_width + 1));
  if (column.size() > description_width) {
    // The character that the cut would split gives way whole.
    std::size_t end = description_width;
    while (end > 0 && is_utf8_continuation(column[end])) --end;
    column.resize(end);
  }
  for (char& c : column) {
    const auto code = static_cast<unsigned char>(c);
    if (code < 32 || code == 127) c = ' ';
  }
  column.resize(description_width, ' ');
  return column;
}

// Positions rest on full widths before them: 6 for the date, which is not checked here, a blank,
// 21 and a blank put the amount at 30.
std::string transaction_line(std::string_view date, std::string_view description,
                             std::string_view amount, std::string_view price,
                             std::string_view shares) {
  std::string line(date);
  line += ' ';
  line += description_column(description);
  line += ' ';
  line += right_aligned(amount, amount_width);
  line += ' ';
  line += right_aligned(price, price_width);
  line += ' ';
  line += right_aligned(shares, shares_width);
  return line;
}

}  // namespace lotwright::importer
