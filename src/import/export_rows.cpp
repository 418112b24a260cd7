#include "import/export_rows.h"

#include <array>
#include <cmath>
#include <optional>
#include <string_view>
#include <utility>

#include "import/field_number.h"
#include "import/field_text.h"
#include "import/shown_field.h"
#include "import/split_ratio.h"

namespace lotwright::importer {
namespace {

enum class RowAction { purchase, sale, split };

constexpr std::array<std::pair<std::string_view, RowAction>, 8> action_words{{
    {"buy", RowAction::purchase},
    {"bought", RowAction::purchase},
    {"purchase", RowAction::purchase},
    {"sell", RowAction::sale},
    {"sold", RowAction::sale},
    {"sale", RowAction::sale},
    {"split", RowAction::split},
    {"stock split", RowAction::split},
}};

std::string quoted(std::string_view text) {
  return quoted_field(text);
}

class RowReader {
 public:
  RowReader(const CsvRecord& record, const ExportColumns& columns)
      : record_(record), columns_(columns) {}

  // The role's field, trimmed; empty when the export has no such column.
  std::string_view field(ColumnRole role) const {
    const auto index = columns_.of(role);
    return index ? trimmed(record_.fields[*index]) : std::string_view{};
  }

  // The field's text, or nothing with a problem noted when it is empty.
  std::optional<std::string_view> required(ColumnRole role) {
    const std::string_view text = field(role);
    if (text.empty()) {
      problems.push_back("the " + std::string(role_name(role)) + " field is empty");
      return std::nullopt;
    }
    return text;
  }

  std::optional<ExactDecimal> number(ColumnRole role, NumberKind kind) {
    const auto text = required(role);
    if (!text) return std::nullopt;
    const FieldNumber read = read_field_number(*text, kind);
    if (!read.value) {
      problems.push_back("the " + std::string(role_name(role)) + " " + quoted(*text) + " " +
                         std::string(read.problem));
    }
    return read.value;
  }

  std::optional<CalendarDay> day(const DateFormat& dates) {
    const auto text = required(ColumnRole::date);
    if (!text) return std::nullopt;
    DateReading read = dates.read(*text);
    if (!read.day) problems.push_back("the date " + quoted(*text) + " " + read.problem);
    return read.day;
  }

  // The action the row names, or nothing when it names none (no column, or an empty field).
  std::optional<RowAction> action() {
    const std::string_view text = field(ColumnRole::action);
    if (text.empty()) return std::nullopt;
    for (const auto& [word, action] : action_words) {
      if (same_words(word, text)) return action;
    }
    problems.push_back("the action " + quoted(text) +
                       " is none of buy, sell and split (nor bought, purchase, sold, sale, "
                       "stock split)");
    unknown_action = true;
    return std::nullopt;
  }

  std::vector<std::string> problems;
  bool unknown_action = false;

 private:
  const CsvRecord& record_;
  const ExportColumns& columns_;
};

RowReading read_split(RowReader& row, std::optional<CalendarDay> day, const ExportColumns& columns,
                      std::size_t line) {
  // A ratio column's ratio, else the split row's shares field: a ratio written as two terms, or
  // one number, the shares the split gives.
  const std::string_view ratio_text = row.field(ColumnRole::ratio);
  const std::string_view shares_text = row.field(ColumnRole::shares);
  ExportSplit split{line, day.value_or(CalendarDay{}), std::nullopt, std::nullopt, {}};
  if (!ratio_text.empty() || is_written_as_ratio(shares_text)) {
    const std::string_view text = ratio_text.empty() ? shares_text : ratio_text;
    const SplitRatio ratio = read_split_ratio(text);
    if (!ratio.factor) {
      row.problems.push_back("the split's ratio " + quoted(text) + " " +
                             std::string(ratio.problem));
    }
    split.factor = ratio.factor;
    split.ratio_text = text;
  } else if (!shares_text.empty()) {
    const FieldNumber received = read_field_number(shares_text, NumberKind::count);
    if (!received.value) {
      row.problems.push_back("the split's shares " + quoted(shares_text) + " " +
                             std::string(received.problem));
    } else if (is_zero(*received.value)) {
      row.problems.push_back("the split gives no shares (" + quoted(shares_text) +
                             ") and writes no ratio");
    }
    split.received = received.value;
    split.ratio_text = shares_text;
  } else {
    row.problems.push_back(columns.of(ColumnRole::ratio)
                               ? "the split has no ratio in its ratio field, nor shares in its "
                                 "shares field"
                               : "the split has no ratio or shares in its shares field");
  }
  if (!row.problems.empty()) return {std::monostate{}, std::move(row.problems)};
  return {std::move(split), {}};
}

// The price in the amount's unit: the price as written times the scale the layout gives it.
std::optional<ExactDecimal> scaled_price(RowReader& row, const ExactDecimal& price,
                                         Fraction scale) {
  const auto product = multiplied(fraction_of(price), scale);
  auto exact = product ? exact_decimal_of(*product) : std::nullopt;
  if (!exact) {
    row.problems.push_back("the price " + quoted(row.field(ColumnRole::price)) +
                           " times its scale has more digits than 18");
    return std::nullopt;
  }
  if (price.negative) *exact = negated(*exact);
  return exact;
}

double approximately(const ExactDecimal& value) {
  double result = static_cast<double>(value.coefficient);
  for (int i = 0; i < value.scale; ++i) result /= 10;
  return result;
}

// A price in pence against an amount in pounds, or in another currency than the amount's,
// makes every piece of a lot cost what the price says: price times shares must come near the
// amount, which holds the commission too, but not a fifth of it.
void check_price_against_amount(RowReader& row, const ExactDecimal& price,
                                const ExactDecimal& shares, const ExactDecimal& amount) {
  const double made = approximately(price) * approximately(shares);
  const double paid = approximately(amount);
  if (paid == 0 || std::fabs(made - paid) * 5 <= paid) return;
  row.problems.push_back(
      "the price " + quoted(row.field(ColumnRole::price)) + " times the shares " +
      quoted(row.field(ColumnRole::shares)) + " is more than a fifth away from the amount " +
      quoted(row.field(ColumnRole::amount)) +
      ": a price in another unit than the amount needs --price-scale (0.01 for pence against "
      "pounds)");
}

}  // namespace

std::optional<TradeKind> trade_kind_of_action(std::string_view text) {
  for (const auto& [word, action] : action_words) {
    if (!same_words(word, text)) continue;
    if (action == RowAction::split) return std::nullopt;
    return action == RowAction::sale ? TradeKind::sale : TradeKind::purchase;
  }
  return std::nullopt;
}

RowReading read_export_row(const CsvRecord& record, const ExportColumns& columns,
                           const RowRules& rules) {
  const DateFormat& dates = rules.dates;
  RowReader row(record, columns);
  const std::optional<RowAction> action = row.action();
  // A row of no action this reads is no trade, whatever its other fields hold.
  if (row.unknown_action) return {std::monostate{}, std::move(row.problems)};
  const std::optional<CalendarDay> day = row.day(dates);
  if (action == RowAction::split) return read_split(row, day, columns, record.line);

  const auto amount = row.number(ColumnRole::amount, NumberKind::money);
  auto price = row.number(ColumnRole::price, NumberKind::money);
  const auto shares = row.number(ColumnRole::shares, NumberKind::count);
  if (price && rules.price_scale) price = scaled_price(row, *price, *rules.price_scale);
  if (price && price->negative) {
    row.problems.push_back("the price " + quoted(row.field(ColumnRole::price)) + " is negative");
  }
  TradeKind kind = TradeKind::purchase;
  if (action) {
    kind = *action == RowAction::sale ? TradeKind::sale : TradeKind::purchase;
    // Sales come with either sign, and purchases with a negative amount (money paid out),
    // but negative shares are never bought.
    if (kind == TradeKind::purchase && shares && shares->negative) {
      row.problems.push_back("the action " + quoted(row.field(ColumnRole::action)) +
                             " buys, but the shares " + quoted(row.field(ColumnRole::shares)) +
                             " are negative");
    }
  } else if (amount && shares) {
    // Negative shares are a sale whatever the amount's sign. Positive shares for a negative
    // amount are a purchase paid for in some exports and a sale in others: not guessed.
    if (shares->negative || (is_zero(*shares) && amount->negative)) {
      kind = TradeKind::sale;
    } else if (amount->negative && !is_zero(*shares)) {
      row.problems.push_back("the amount " + quoted(row.field(ColumnRole::amount)) +
                             " is negative and the shares " +
                             quoted(row.field(ColumnRole::shares)) +
                             " are positive, and no action tells whether the row is a purchase "
                             "or a sale");
    }
  }
  if (row.problems.empty()) check_price_against_amount(row, *price, *shares, *amount);
  if (!row.problems.empty()) return {std::monostate{}, std::move(row.problems)};
  return {ExportTrade{record.line, *day, kind, absolute(*amount), absolute(*price),
                      absolute(*shares), std::string(row.field(ColumnRole::description))},
          {}};
}

}  // namespace lotwright::importer
