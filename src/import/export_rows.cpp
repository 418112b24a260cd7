/*
 * Turns one table row into the single entry it records, or into the problems that keep it from
 * being read. read_export_row settles the action first, through action_of, because a skipped or
 * unknown row must not be faulted for its other fields; then it reads the date and lets the kind
 * choose how the rest is read. One RowReader goes through these steps, fetching fields by role and
 * gathering problems, so a single pass can name several. An entry is handed out only while that
 * list is empty. Trades keep sizes, with their signs set beside them for a later stage.
 */
#include "import/export_rows.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

#include "import/field_text.h"
#include "import/shown_field.h"
#include "import/split_ratio.h"

namespace lotwright::importer {
namespace {

std::string quoted(std::string_view text) {
  return quoted_field(text);
}

// A kind that an action column gives alongside another's: "ORDER" beside "BUY".
bool is_neutral(ActionKind kind) {
  return kind == ActionKind::trade;
}

// Holds references to the row and the rules, so both must outlive it. The readers return nothing
// for a bad field and note why, and the caller goes on to the next field; the list of problems
// decides at the end.
class RowReader {
 public:
  RowReader(const TableRow& row, const RowRules& rules) : row_(row), rules_(rules) {}

  std::string_view field(ColumnRole role) const { return row_.field(role); }

  // An empty field as numbers go, by the same test that number() uses to report one; ask here
  // first where an empty field is allowed.
  bool has(ColumnRole role) const { return !is_empty_number(field(role)); }

  // The field's number, or nothing with a problem noted when it is empty or not a number.
  std::optional<ExactDecimal> number(ColumnRole role, NumberKind kind) {
    const std::string_view text = field(role);
    if (is_empty_number(text)) {
      problems.push_back("the " + std::string(role_name(role)) + " field is empty");
      return std::nullopt;
    }
    return number_of(text, role_name(role), kind);
  }

  std::optional<ExactDecimal> number_of(std::string_view text, std::string_view name,
                                        NumberKind kind) {
    const FieldNumber read = read_field_number(text, kind, rules_.decimal_mark);
    if (!read.value) {
      problems.push_back("the " + std::string(name) + " " + quoted(text) + " " +
                         std::string(read.problem));
    }
    return read.value;
  }

  std::optional<CalendarDay> day() {
    const std::string_view text = field(ColumnRole::date);
    if (text.empty()) {
      problems.push_back("the date field is empty");
      return std::nullopt;
    }
    const DateReading read = rules_.dates.read(text);
    if (!read.day) problems.push_back("the date " + quoted(text) + " " + read.problem);
    // Some exports put the time in the date field; a time column, where there is one, takes
    // precedence over it.
    time = read.time;
    if (row_.columns.of(ColumnRole::time)) {
      const std::string_view time_text = field(ColumnRole::time);
      time = read_time_of_day(time_text);
      if (!time_text.empty() && !time) {
        problems.push_back("the time " + quoted(time_text) + " is not a time of day");
      }
    }
    return read.day;
  }

  // The sum of the fees' sizes, and the sign each fee column writes.
  ExactDecimal fees(std::vector<int>& signs) {
    // Summed as fractions, so no rounding creeps in. The sizes add up whatever the signs: fees of
    // 1.50 and -0.25 make 1.75, with the signs 1 and -1.
    Fraction sum{0, 1};
    for (const std::size_t column : row_.columns.all_of(ColumnRole::fees)) {
      const std::string_view text = row_.field_at(column);
      // One sign is pushed for each fee column, 0 for an empty or unreadable field too, so that a
      // position in the list means the same column in every row.
      int sign = 0;
      if (!is_empty_number(text)) {
        if (const auto fee = number_of(text, "fee", NumberKind::money)) {
          sign = is_zero(*fee) ? 0 : (fee->negative ? -1 : 1);
          const auto total = added(sum, fraction_of(*fee));
          if (!total) problems.push_back("the fees " + quoted(text) + " are too large");
          // A sum that overflows keeps its last good value; the problem just noted already stops
          // the row.
          sum = total.value_or(sum);
        }
      }
      signs.push_back(sign);
    }
    const auto exact = exact_decimal_of(sum);
    return exact.value_or(ExactDecimal{});
  }

  // Set by day(), which must run before a trade takes its time.
  std::optional<std::int32_t> time;
  // Anything in here means that the row yields no entry; the readers move the list out as they
  // return.
  std::vector<std::string> problems;

 private:
  const TableRow& row_;
  const RowRules& rules_;
};

// The price in the amount's unit: the price as written times the scale the layout gives it.
std::optional<ExactDecimal> scaled_price(RowReader& row, const ExactDecimal& price,
                                         Fraction scale) {
  // For pence against pounds the scale is 1/100, and a price of 1234.5 becomes 12.345. The result
  // must be an exact decimal: it is refused, not rounded, when it does not fit.
  const auto product = multiplied(fraction_of(price), scale);
  auto exact = product ? exact_decimal_of(*product) : std::nullopt;
  if (!exact) {
    row.problems.push_back("the price " + quoted(row.field(ColumnRole::price)) +
                           " times its scale has more digits than 18");
    return std::nullopt;
  }
  // The product is worked out on sizes, so the sign is put back here; read_trade needs it to
  // report a negative price.
  if (price.negative) *exact = negated(*exact);
  return exact;
}

// The size only, without the sign, and rounded as a double is: good enough to compare magnitudes,
// not for any number that is written out.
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
  // Sizes on both sides, so a sale's negative shares or a purchase's negative amount do not
  // disturb the comparison.
  const double made = approximately(price) * approximately(shares);
  const double paid = approximately(amount);
  // For an amount of 1000, a product from 800 to 1200 passes. Ten shares at 1050 pence against 105
  // pounds make 10500 and fail. An amount of zero gives nothing to compare with, so it is let
  // through.
  if (paid == 0 || std::fabs(made - paid) * 5 <= paid) return;
  row.problems.push_back(
      "the price " + quoted(row.field(ColumnRole::price)) + " times the shares " +
      quoted(row.field(ColumnRole::shares)) + " is more than a fifth away from the amount " +
      quoted(row.field(ColumnRole::amount)) +
      ": a price in another unit than the amount needs --price-scale (0.01 for pence against "
      "pounds), one in another currency --price-currency and --amount-currency");
}

// Whether the row writes its price in another currency than its amount: the currency columns
// differ, or a rate converts the one into the other.
bool price_in_another_currency(RowReader& row, DecimalMark mark) {
  const std::string_view price_currency = row.field(ColumnRole::price_currency);
  const std::string_view amount_currency = row.field(ColumnRole::amount_currency);
  // The columns decide only when both are filled and differ; otherwise the rate is still asked.
  if (!price_currency.empty() && !amount_currency.empty() &&
      !same_words(price_currency, amount_currency)) {
    return true;
  }
  const std::string_view rate = row.field(ColumnRole::exchange_rate);
  if (is_empty_number(rate)) return false;
  const FieldNumber read = read_field_number(rate, NumberKind::count, mark);
  // A rate of 1 converts nothing. One that cannot be read counts as a conversion, so the price is
  // then taken from the amount and no problem is noted for the rate.
  return !read.value || *read.value != make_decimal(false, 1, 0);
}

// The gross amount of an export that writes none: the price times the shares.
std::optional<ExactDecimal> amount_of(RowReader& row, const ExactDecimal& price,
                                      const ExactDecimal& shares) {
  // Exact or refused, as for the scaled price: 12.5 times 8 gives 100. The shares' sign is left
  // out here and is kept by read_trade.
  const auto product = multiplied(fraction_of(price), fraction_of(shares));
  const auto exact = product ? exact_decimal_of(*product) : std::nullopt;
  if (!exact) row.problems.push_back("the price times the shares has more digits than 18");
  return exact;
}

std::array<char, description_width> description_of(std::string_view text) {
  const std::string column = description_column(text);
  std::array<char, description_width> description{};
  // Copies exactly description_width characters, so description_column must return at least that
  // many. The array has no terminator; its readers go by its size.
  std::copy_n(column.begin(), description_width, description.begin());
  return description;
}

// Fills either the factor or the received shares, never both, since the later stage works out the
// ratio from the holding when only shares are given.
RowReading read_split(RowReader& row, const TableRow& table_row, std::optional<CalendarDay> day,
                      bool reverse, const RowRules& rules) {
  // A ratio column's ratio, else the split row's shares field: a ratio written as two terms, or
  // one number, the shares the split gives.
  const std::string_view ratio_text = row.field(ColumnRole::ratio);
  const std::string_view shares_text = row.field(ColumnRole::shares);
  // The default day is a placeholder that never leaves this function: a missing day has already
  // noted a problem, and the check at the end then returns nothing.
  ExportSplit split{
      table_row.record.line, day.value_or(CalendarDay{}), std::nullopt, std::nullopt, {}};
  // A filled ratio field wins over the shares field. The shares field is tried as a ratio before
  // it is tried as a number, because "1:10" is no number.
  if (!ratio_text.empty() || is_written_as_ratio(shares_text)) {
    const std::string_view text = ratio_text.empty() ? shares_text : ratio_text;
    const SplitRatio ratio = read_split_ratio(text, rules.decimal_mark);
    if (!ratio.factor) {
      // The factor is new shares per old share, so ten old shares made into one give 1/10. A
      // factor of 1 or more contradicts an action that says reverse.
      row.problems.push_back("the split's ratio " + quoted(text) + " " +
                             std::string(ratio.problem));
    } else if (reverse && !is_less(*ratio.factor, Fraction{1, 1})) {
      row.problems.push_back("the reverse split's ratio " + quoted(text) + " is not below 1");
    }
    split.factor = ratio.factor;
    split.ratio_text = std::string(text);
  } else if (!is_empty_number(shares_text)) {
    const FieldNumber received =
        read_field_number(shares_text, NumberKind::count, rules.decimal_mark);
    if (!received.value) {
      row.problems.push_back("the split's shares " + quoted(shares_text) + " " +
                             std::string(received.problem));
    } else if (is_zero(*received.value)) {
      row.problems.push_back("the split gives no shares (" + quoted(shares_text) +
                             ") and writes no ratio");
    } else if (reverse && !received.value->negative) {
      // Some exports write a reverse split as the new holding beside the old one taken: its
      // number is no share given, and its ratio is not in the row.
      row.problems.push_back("the reverse split gives shares (" + quoted(shares_text) +
                             "), which tells no ratio; write its ratio, such as 1:10, in the "
                             "row's shares field");
    }
    // The sign is kept: with 100 shares held, 100 received make the ratio 200/100, and -90
    // received make it 10/100.
    split.received = received.value;
    split.ratio_text = std::string(shares_text);
  } else {
    row.problems.push_back(table_row.columns.of(ColumnRole::ratio)
                               ? "the split has no ratio in its ratio field, nor shares in its "
                                 "shares field"
                               : "the split has no ratio or shares in its shares field");
  }
  if (!row.problems.empty()) return {std::monostate{}, std::move(row.problems)};
  return {std::move(split), {}};
}

// A kind of nothing, or the neutral one, leaves the signs to tell a purchase from a sale. Fields
// are read one after another even when an earlier one failed, so that the row's problems come out
// together.
RowReading read_trade(RowReader& row, const TableRow& table_row, std::optional<CalendarDay> day,
                      std::optional<ActionKind> kind, const RowRules& rules) {
  const bool amount_written = table_row.columns.of(ColumnRole::amount).has_value();
  std::optional<ExactDecimal> amount;
  if (amount_written) amount = row.number(ColumnRole::amount, NumberKind::money);
  const auto shares = row.number(ColumnRole::shares, NumberKind::count);
  std::optional<ExactDecimal> price;
  // An empty price is no problem here, nor is one in another currency: the price is then the
  // amount over the shares, which keeps it in the amount's unit.
  const bool price_from_amount =
      !row.has(ColumnRole::price) || price_in_another_currency(row, rules.decimal_mark);
  if (!price_from_amount) {
    price = row.number(ColumnRole::price, NumberKind::money);
    // Scaled before anything uses it, since the computed amount and the comparison with a written
    // one both need the price in the amount's unit.
    if (price && rules.price_scale) price = scaled_price(row, *price, *rules.price_scale);
    if (price && price->negative) {
      row.problems.push_back("the price " + quoted(row.field(ColumnRole::price)) + " is negative");
    }
  }
  if (!amount_written && price && shares) amount = amount_of(row, *price, *shares);
  RowTrade read;
  // The fees stay apart from the amount, because whether they add to it or reduce it depends on
  // the kind, which the signs may still have to tell.
  read.written.fees = row.fees(read.fee_signs);
  if (kind == ActionKind::purchase && shares && shares->negative) {
    // Sales come with either sign, and purchases with a negative amount (money paid out),
    // but negative shares are never bought.
    row.problems.push_back("the action " + quoted(row.field(ColumnRole::action)) +
                           " buys, but the shares " + quoted(row.field(ColumnRole::shares)) +
                           " are negative");
  }
  if (shares && is_zero(*shares)) {
    row.problems.push_back("the shares " + quoted(row.field(ColumnRole::shares)) +
                           " are none: a trade buys or sells shares");
  }
  // Runs only on a row without problems, as it needs both shares and amount. An amount computed
  // from the price would be compared with itself, so only a written one is checked.
  if (row.problems.empty() && price && amount_written) {
    check_price_against_amount(row, *price, *shares, *amount);
  }
  if (!row.problems.empty()) return {std::monostate{}, std::move(row.problems)};
  ExportTrade& trade = read.trade;
  trade.line = static_cast<std::uint32_t>(table_row.record.line);
  trade.day = *day;
  trade.time = row.time.value_or(no_time);
  // Purchase is also the stand-by value when no action tells; by_signs below marks such a trade,
  // and its kind must not be relied on until the signs are settled.
  trade.kind = kind == ActionKind::sale ? TradeKind::sale : TradeKind::purchase;
  trade.price_from_amount = price_from_amount;
  trade.amount = absolute(*amount);
  // A zero here goes with price_from_amount when the row's own price is not used.
  trade.price = price ? absolute(*price) : ExactDecimal{};
  trade.shares = absolute(*shares);
  trade.description = description_of(row.field(ColumnRole::description));
  read.written.by_signs = !kind || *kind == ActionKind::trade;
  read.written.shares_negative = shares->negative;
  read.written.amount_negative = amount->negative;
  read.written.amount_written = amount_written;
  return {std::move(read), {}};
}

}  // namespace

// Goes through the action columns in order and lets a specific kind replace a neutral one: "ORDER"
// beside "BUY" is a purchase whichever comes first. Two different specific kinds are a problem.
// Words that match nothing are collected, not reported, for the caller to weigh.
RowAction action_of(const TableRow& row, const ActionTable& actions) {
  RowAction action;
  std::optional<ActionKind> decided;
  std::string decided_label;
  for (const std::size_t column : row.columns.all_of(ColumnRole::action)) {
    const std::string_view text = row.field_at(column);
    if (text.empty()) continue;
    const auto match = actions.match(text);
    if (!match) {
      action.unknown.emplace_back(text);
      continue;
    }
    // Only the matched start of the field is the label, so rows whose text goes on differently
    // after it share one label.
    const std::string label(text.substr(0, match->length));
    if (match->kind == ActionKind::not_a_trade) {
      // A row that any of its actions calls no trade is none.
      action.kind = ActionKind::not_a_trade;
      action.label = label;
      // Unknown words in an earlier column no longer matter once another column says that the row
      // is no trade.
      action.unknown.clear();
      return action;
    }
    if (!decided || is_neutral(*decided)) {
      decided = match->kind;
      decided_label = label;
    } else if (!is_neutral(match->kind) && match->kind != *decided) {
      action.problems.push_back("the actions " + quoted(decided_label) + " and " + quoted(label) +
                                " make the row both a " + std::string(kind_name(*decided)) +
                                " and a " + std::string(kind_name(match->kind)));
    }
  }
  action.kind = decided;
  action.label = decided_label;
  return action;
}

// The order of the checks is the rule here: everything that can set a row aside without its date
// comes before day(), so a dividend with an odd date is skipped and not reported.
RowReading read_export_row(const TableRow& table_row, const RowRules& rules) {
  RowReader row(table_row, rules);
  RowAction action = action_of(table_row, rules.actions);
  if (!action.problems.empty()) return {std::monostate{}, std::move(action.problems)};
  if (action.kind == ActionKind::not_a_trade) return {Skipped{std::move(action.label)}, {}};
  // A row of an action this does not know is no trade this reads, whatever else it holds.
  if (!action.unknown.empty()) return {UnknownAction{action.unknown.front()}, {}};
  if (action.kind == ActionKind::short_trade) {
    return {std::monostate{},
            {"the action " + quoted(action.label) +
             " is a short sale or its cover, which lotwright cannot take: it matches a sale "
             "against shares already held"}};
  }
  // A reinvestment without shares is only the cash side, with nothing bought.
  if (action.kind == ActionKind::reinvest && !row.has(ColumnRole::shares)) {
    return {Skipped{std::move(action.label)}, {}};
  }
  const std::optional<CalendarDay> day = row.day();
  // A row without an action goes the way of a neutral one, but read_trade is still given the kind
  // as it was found.
  switch (action.kind.value_or(ActionKind::trade)) {
    case ActionKind::split:
    case ActionKind::reverse_split:
      return read_split(row, table_row, day, action.kind == ActionKind::reverse_split, rules);
    case ActionKind::split_close:
    case ActionKind::split_open: {
      const auto shares = row.number(ColumnRole::shares, NumberKind::count);
      if (!row.problems.empty()) return {std::monostate{}, std::move(row.problems)};
      // The action tells which side of the split the row is, so the sign of its shares is dropped.
      return {SplitLeg{table_row.record.line, *day, action.kind == ActionKind::split_open,
                       absolute(*shares)},
              {}};
    }
    case ActionKind::fee: {
      const auto fee = row.number(ColumnRole::amount, NumberKind::money);
      if (!row.problems.empty()) return {std::monostate{}, std::move(row.problems)};
      return {FeeRow{table_row.record.line, *day, absolute(*fee)}, {}};
    }
    case ActionKind::reinvest: {
      // Read here without noting problems, only to find a zero, which read_trade would report as a
      // fault. A number that cannot be read goes on to read_trade, which names the problem.
      const FieldNumber shares = read_field_number(table_row.field(ColumnRole::shares),
                                                   NumberKind::count, rules.decimal_mark);
      if (shares.value && is_zero(*shares.value)) return {Skipped{std::move(action.label)}, {}};
      return read_trade(row, table_row, day, ActionKind::purchase, rules);
    }
    default:
      return read_trade(row, table_row, day, action.kind, rules);
  }
}

}  // namespace lotwright::importer
