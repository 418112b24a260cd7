#include "import/trade_line.h"

#include <string_view>

#include "import/line_check.h"
#include "import/transaction_columns.h"

namespace lotwright::importer {
namespace {

// "fit the 9 characters of the shares column", after "does not" or "do not".
std::string fit(std::string_view column, std::size_t width) {
  return "fit the " + std::to_string(width) + " characters of the " + std::string(column) +
         " column";
}

class LineWriter {
 public:
  LineWriter(const ExportTrade& trade, Fraction factor, const std::string& splits)
      : trade_(trade), factor_(factor), splits_(splits) {}

  std::string amount() {
    const ExactDecimal amount = signed_value(trade_.amount);
    const auto text = number_text_for(amount, amount_width, money_decimals);
    if (!text) {
      problems.push_back("the amount " + decimal_text(amount) + " does not " +
                         fit("amount", amount_width));
    }
    // When the text is missing its problem is already recorded, and column() gives back an empty
    // string without adding another.
    return column(text, "amount", amount);
  }

  std::string price() {
    // Without a price of its own (or with one in another currency than the amount), the price
    // is the amount over the shares as traded.
    const auto traded = trade_.price_from_amount
                            ? divided(fraction_of(trade_.amount), fraction_of(trade_.shares))
                            : std::optional<Fraction>(fraction_of(trade_.price));
    if (!traded) {
      problems.push_back(
          "the amount over the shares, the price, is more than can be computed "
          "exactly");
      return {};
    }
    const auto restated = divided(*traded, factor_);
    const auto fitted = restated ? price_for_column(*restated) : std::nullopt;
    if (!fitted) {
      const auto exact = exact_decimal_of(*traded);
      problems.push_back("the price " + (exact ? decimal_text(*exact) : fraction_text(*traded)) +
                         restated_as(restated, "comes", false) + "does not " +
                         fit("price", price_width));
      return {};
    }
    const std::string text =
        column(number_text_for(*fitted, price_width, money_decimals), "price", *fitted);
    // A split's quotient is rounded as a matter of course; a price written with more digits
    // than the column holds is rounded too, and said to be.
    if (splits_.empty() && !trade_.price_from_amount && fraction_of(*fitted) != *traded) {
      rounded_price = decimal_text(trade_.price) + " to " + text;
    }
    return text;
  }

  std::optional<std::string> rounded_price;
  std::optional<std::string> rounded_shares;
  Fraction exact_shares{0, 1};
  Fraction written_shares{0, 1};

  std::string shares() {
    const auto restated = multiplied(fraction_of(trade_.shares), factor_);
    const auto exact = restated ? exact_decimal_of(*restated) : std::nullopt;
    const std::string traded = decimal_text(signed_value(trade_.shares));
    if (!exact) {
      problems.push_back("the shares " + traded + restated_as(restated, "come", true) +
                         "no decimal writes exactly");
      return {};
    }
    exact_shares = *restated;
    const ExactDecimal exact_value = *exact;
    ExactDecimal shares = signed_value(exact_value);
    auto text = number_text_for(shares, shares_width, 0);
    if (!text) {
      // A fraction finer than the column holds is rounded to the most decimals it holds.
      if (const auto rounded = shares_for_column(*restated, trade_.kind == TradeKind::sale)) {
        shares = signed_value(*rounded);
        text = number_text_for(shares, shares_width, 0);
        rounded_shares = decimal_text(signed_value(exact_value)) + " to " + *text;
      }
    }
    written_shares = fraction_of(shares);
    if (!text) {
      // The shares do not fit; restated, the value they come to does not.
      const std::string verb = splits_.empty() ? "do not " : "does not ";
      problems.push_back("the shares " + traded + restated_as(restated, "come", true) + verb +
                         fit("shares", shares_width));
    }
    return column(text, "shares", shares);
  }

  // Filled by the three column methods in the order they are called; a text they return is fit for
  // use only while this is empty.
  std::vector<std::string> problems;

 private:
  ExactDecimal signed_value(const ExactDecimal& size) const {
    return trade_.kind == TradeKind::sale ? negated(size) : size;
  }

  // ", restated by the split of line 9 (2:1), come to 3.5, which " (with the verb given), or
  // " " for a trade that no split follows. `restated` is the size after the splits, shown with
  // the trade's sign when `with_sign`.
  std::string restated_as(const std::optional<Fraction>& restated, std::string_view verb,
                          bool with_sign) const {
    if (splits_.empty()) return " ";
    std::string value = "more than can be computed exactly";
    if (restated) {
      const auto exact = exact_decimal_of(*restated);
      const std::string sign = with_sign && trade_.kind == TradeKind::sale ? "-" : "";
      value = exact ? decimal_text(with_sign ? signed_value(*exact) : *exact)
                    : sign + fraction_text(*restated);
    }
    return ", restated by " + splits_ + ", " + std::string(verb) + " to " + value + ", which ";
  }

  // The column's text, checked by the program's reading; empty when it has none.
  std::string column(const std::optional<std::string>& text, std::string_view name,
                     const ExactDecimal& meant) {
    if (!text) return {};
    if (!reads_back_as(*text, meant)) {
      problems.push_back("the " + std::string(name) + " column '" + *text +
                         "' would not read back as " + decimal_text(meant));
    }
    return *text;
  }

  const ExportTrade& trade_;
  Fraction factor_;
  const std::string& splits_;
};

}  // namespace

TradeLine write_trade_line(const ExportTrade& trade, Fraction factor, const std::string& splits) {
  LineWriter writer(trade, factor, splits);
  const std::string amount = writer.amount();
  const std::string price = writer.price();
  const std::string shares = writer.shares();
  if (!writer.problems.empty()) return {std::nullopt, std::move(writer.problems), {}, {}};
  std::string line = transaction_line(transaction_date_text(trade.day), trade.description_text(),
                                      amount, price, shares);
  std::vector<std::string> problems = transaction_line_problems(line);
  if (!problems.empty()) return {std::nullopt, std::move(problems), {}, {}};
  return {std::move(line),
          {},
          std::move(writer.rounded_price),
          std::move(writer.rounded_shares),
          writer.exact_shares,
          writer.written_shares};
}

}  // namespace lotwright::importer
