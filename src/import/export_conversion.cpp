#include "import/export_conversion.h"

#include <algorithm>
#include <array>
#include <numeric>

#include "import/date_detection.h"
#include "import/export_entries.h"
#include "import/export_rows.h"
#include "import/export_table.h"
#include "import/field_text.h"
#include "import/header_search.h"
#include "import/listed_order.h"
#include "import/settings_options.h"
#include "import/shown_field.h"
#include "import/skipped_rows.h"
#include "import/split_restatement.h"
#include "import/symbol_match.h"
#include "import/trade_line.h"
#include "import/transaction_columns.h"

namespace lotwright::importer {
namespace {

constexpr std::string_view line_end = "\r\n";
// The most purchases, and the most sales, that lotwright reads from one file.
constexpr std::size_t list_limit = 100;
// Shares below this size the program takes as none: roundings may drift the holding less.
constexpr Fraction share_threshold{1, 2000};
// The most symbols a message lists.
constexpr std::size_t listed_symbols_most = 20;

// "a, b and c", each text as `shown` gives it.
template <typename List, typename Shown>
std::string listed(const List& items, std::string_view last_joint, Shown shown) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += i + 1 == items.size() ? last_joint : ", ";
    text += shown(items[i]);
  }
  return text;
}

std::string joined(const std::vector<std::string>& texts, std::string_view joint) {
  std::string text;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) text += joint;
    text += texts[i];
  }
  return text;
}

std::string quoted_fields(const std::vector<std::string>& fields) {
  return listed(fields, ", ", [](const std::string& text) { return quoted_field(text); });
}

std::string missing_columns(const std::vector<std::string>& fields,
                            const std::vector<ColumnRole>& missing) {
  const auto name = [](ColumnRole role) { return std::string(role_name(role)); };
  const auto option = [](ColumnRole role) { return std::string(role_option(role)); };
  return "the header names no " + listed(missing, " or ", name) +
         " column (its columns: " + quoted_fields(fields) + "); " +
         listed(missing, " and ", option) +
         (missing.size() == 1 ? " gives it another name" : " give them other names");
}

bool is_word_character(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Whether `word` stands in `text` as a word of its own, in any letter case.
bool holds_word(std::string_view text, std::string_view word) {
  if (word.empty()) return false;
  for (std::size_t at = 0; at + word.size() <= text.size(); ++at) {
    if (!same_words(text.substr(at, word.size()), word)) continue;
    const bool starts = at == 0 || !is_word_character(text[at - 1]);
    const bool ends = at + word.size() == text.size() || !is_word_character(text[at + word.size()]);
    if (starts && ends) return true;
  }
  return false;
}

// The distinct texts of a list, in the order they first appear, any letter case the same,
// each with how often it came.
class Tally {
 public:
  void add(std::string_view text, std::size_t line = 0) {
    if (text.empty()) return;
    for (Entry& entry : entries_) {
      if (same_words(entry.text, text)) {
        ++entry.count;
        return;
      }
    }
    entries_.push_back({std::string(text), line, 1});
  }
  struct Entry {
    std::string text;
    std::size_t line = 0;  // the first
    std::size_t count = 0;
  };
  const std::vector<Entry>& entries() const { return entries_; }
  std::string text() const {
    return listed(entries_, ", ", [](const Entry& entry) { return shown_field(entry.text); });
  }

 private:
  std::vector<Entry> entries_;
};

// A fee row, and the trades read just before and just after it.
struct PendingFee {
  FeeRow fee;
  std::size_t trades_before = 0;
};

// The first line of each sign a fee column writes.
struct FeeSigns {
  std::size_t positive_line = 0;
  std::size_t negative_line = 0;
};

class Converter {
 public:
  Converter(const ConversionSettings& command, LayoutChoice layouts)
      : command_(command), layouts_(layouts) {}

  Conversion convert(std::string text, bool listing_symbols) {
    listing_ = listing_symbols;
    text_ = std::move(text);
    if (!find_header(text_)) return finish();
    const ExportTable survey(text_, header_, columns_, settings_.names, [&](std::string_view date) {
      return settings_.dates ? settings_.dates->read(date).day.has_value()
                             : DateFormatFinder::reads_as_a_date(date);
    });
    if (!find_formats(survey)) return finish();
    trades_.reserve(kept_rows_found_);
    written_.reserve(kept_rows_found_);
    const ExportTable table(text_, header_, columns_, settings_.names, [&](std::string_view date) {
      return dates_.read(date).day.has_value();
    });
    const ActionTable actions(settings_.action_words);
    actions_ = &actions;
    const auto fault = table.each_row([&](const TableRow& row) { take_row(row, actions); });
    if (fault) problem(fault->line, fault->message);
    std::string().swap(text_);  // the rows are read: the trades are all that is held
    if (listing_) return symbol_listing();
    return finish_rows();
  }

 private:
  // The header, the layout it tells and the settings it makes; false when there is none.
  bool find_header(std::string_view text) {
    std::vector<ColumnNames> names;
    for (const NamedLayout& layout : layouts_.layouts) names.push_back(layout.settings.names);
    const HeaderSearch search = find_header_in(text, names);
    if (!search.header) {
      if (search.fault) problem(search.fault->line, search.fault->message);
      if (layouts_.required) {
        problem(0, "no row of the export holds every column that the layout " +
                       quoted_field(layouts_.layouts.front().name) + " names");
      } else if (search.closest) {
        problem(search.closest->line,
                missing_columns(search.closest->fields, search.closest->missing));
      } else if (!search.fault) {
        problem(0, "holds no header row");
      }
      return false;
    }
    header_ = *search.header;
    settings_ = command_;
    if (header_.layout) {
      const NamedLayout& layout = layouts_.layouts[*header_.layout];
      settings_ = overlaid(layout.settings, command_);
      notes_.push_back("read as the layout " + quoted_field(layout.name) +
                       ", which the header row (line " + std::to_string(header_.line) +
                       ") matches");
      if (settings_.refusal) {
        problem(0, "is an export of the layout " + quoted_field(layout.name) +
                       ", which cannot be imported: " + *settings_.refusal);
        return false;
      }
    } else if (layouts_.required) {
      problem(0, "no row of the export holds every column that the layout " +
                     quoted_field(layouts_.layouts.front().name) + " names");
      return false;
    }
    const std::vector<std::string_view> fields(header_.fields.begin(), header_.fields.end());
    const HeaderMatch match = match_header(fields, settings_.names);
    for (const auto& [role, name] : match.unnamed) {
      problem(header_.line, std::string(role_option(role)) + " names the column " +
                                quoted_field(name) +
                                ", which the header does not have (its columns: " +
                                quoted_fields(header_.fields) + ")");
    }
    for (const std::string& text_of : match.problems) problem(header_.line, text_of);
    if (!match.missing.empty())
      problem(header_.line, missing_columns(header_.fields, match.missing));
    if (!problems_.empty()) return false;
    columns_ = match.columns;
    if (settings_.symbol && !columns_.of(ColumnRole::symbol) && !columns_.of(ColumnRole::isin)) {
      problem(header_.line, "the header names no symbol or ISIN column for --symbol to look in");
      return false;
    }
    forms_ = SymbolForms(settings_.symbol_forms);
    if (const auto price = columns_.of(ColumnRole::price))
      price_scale_ = price_scale_of(header_.fields[*price]);
    return true;
  }

  HeaderSearch find_header_in(std::string_view text, const std::vector<ColumnNames>& names) {
    // With --layout, only its header will do.
    return importer::find_header(text, names,
                                 layouts_.required ? ColumnNames::none() : command_.names);
  }

  // The price column's unit in the amount's: as stated, or pence for a column named "(p)",
  // as "Unit cost (p)".
  std::optional<Fraction> price_scale_of(std::string_view price_name) const {
    if (settings_.price_scale) return fraction_of(*settings_.price_scale);
    const std::string_view name = trimmed(price_name);
    if (name.size() >= 3 && same_words(name.substr(name.size() - 3), "(p)")) {
      return Fraction{1, 100};
    }
    return std::nullopt;
  }

  // The date format and the decimal mark, as stated or as every row of the table writes
  // them; false when they cannot be told.
  bool find_formats(const ExportTable& survey) {
    DateFormatFinder dates;
    struct Example {
      std::size_t line = 0;
      std::string text;
    };
    std::array<std::optional<Example>, 4> marks;  // by MarkEvidence
    const std::array<ColumnRole, 5> number_roles{ColumnRole::shares, ColumnRole::price,
                                                 ColumnRole::amount, ColumnRole::exchange_rate,
                                                 ColumnRole::fees};
    // A fault of the quoting is named by the reading of the rows, after the rows before it.
    survey.each_row([&](const TableRow& row) {
      if (row.place != RowPlace::trades) return;
      if (is_kept(row)) ++kept_rows_found_;
      if (!settings_.dates) dates.take(row.record.line, row.field(ColumnRole::date));
      if (settings_.decimal_mark) return;
      for (const ColumnRole role : number_roles) {
        for (const std::size_t column : row.columns.all_of(role)) {
          const std::string_view text = row.field_at(column);
          const auto evidence = static_cast<std::size_t>(decimal_mark_evidence(text));
          if (!marks[evidence]) marks[evidence] = Example{row.record.line, std::string(text)};
        }
      }
    });
    std::string date_problem;
    const auto found = settings_.dates ? settings_.dates : dates.found(date_problem);
    if (!found) problem(0, date_problem);
    dates_ = found.value_or(DateFormat());
    const auto& point = marks[static_cast<std::size_t>(MarkEvidence::point)];
    const auto& comma = marks[static_cast<std::size_t>(MarkEvidence::comma)];
    const auto& either = marks[static_cast<std::size_t>(MarkEvidence::either)];
    if (settings_.decimal_mark) {
      mark_ = *settings_.decimal_mark;
    } else if (point && comma) {
      problem(0, "the numbers are written with a decimal point (line " +
                     std::to_string(point->line) + ": " + quoted_field(point->text) +
                     ") and with a decimal comma (line " + std::to_string(comma->line) + ": " +
                     quoted_field(comma->text) + "); give --decimal-point or --decimal-comma");
    } else if (comma) {
      mark_ = DecimalMark::comma;
    } else if (!point && either) {
      problem(0, "a number such as " + quoted_field(either->text) + " (line " +
                     std::to_string(either->line) +
                     ") reads one way with a decimal point and another with a decimal comma, and "
                     "no number of the export tells which it writes; give --decimal-point or "
                     "--decimal-comma");
    }
    return problems_.empty();
  }

  // Whether the row is of the security kept: every row when none is chosen.
  bool is_kept(const TableRow& row) const {
    if (!settings_.symbol) return true;
    return forms_.writes(row.field(ColumnRole::symbol), *settings_.symbol) ||
           forms_.writes(row.field(ColumnRole::isin), *settings_.symbol);
  }

  // The security the row names, for telling several apart.
  std::string_view security_of(const TableRow& row) const {
    const std::string_view symbol = row.field(ColumnRole::symbol);
    return symbol.empty() ? row.field(ColumnRole::isin) : forms_.symbol_in(symbol);
  }

  // Whether a row that the table does not take for a row of trades is one all the same: it has
  // an action of a trade, or shares.
  bool looks_like_a_trade(const TableRow& row) const {
    const RowAction action = action_of(row, *actions_);
    if (action.kind == ActionKind::not_a_trade) return false;
    return action.kind.has_value() || !is_empty_number(row.field(ColumnRole::shares));
  }

  // Whether the row has both an action of a trade and shares.
  bool is_plainly_a_trade(const TableRow& row) const {
    const RowAction action = action_of(row, *actions_);
    return action.kind && action.kind != ActionKind::not_a_trade &&
           !is_empty_number(row.field(ColumnRole::shares));
  }

  // Why a trade row holds no date the table reads.
  std::string undated_trade_problem(const TableRow& row) const {
    const std::string_view date = row.field(ColumnRole::date);
    return date.empty() ? std::string("the date field is empty")
                        : "the date " + quoted_field(date) + " " + dates_.read(date).problem;
  }

  void take_row(const TableRow& row, const ActionTable& actions) {
    const std::size_t line = row.record.line;
    switch (row.place) {
      case RowPlace::summary:
      case RowPlace::other_section:
      case RowPlace::repeated_header:
        split_outside_the_table(row);
        skipped_.outside_the_table();
        return;
      case RowPlace::after_the_table:
        split_outside_the_table(row);
        if (!table_end_) {
          table_end_ = line;
          // A trade that leaves off empty last fields and holds no date ends the table itself;
          // a footer or a disclaimer writes no action of a trade with shares.
          if (!listing_ && is_kept(row) && is_plainly_a_trade(row)) {
            problem(line, undated_trade_problem(row));
            return;
          }
        }
        // Dated rows as wide as the header below the end are rows of trades cut off from it.
        if (!listing_ && is_kept(row) && dates_.read(row.field(ColumnRole::date)).day &&
            is_as_wide_as(row.record.fields, row.columns.field_count) && looks_like_a_trade(row)) {
          problem(line, "the row is a trade below the row that ended the table (line " +
                            std::to_string(*table_end_) +
                            ", which holds no date and is not as wide as the header)");
        }
        skipped_.after_the_table(line);
        return;
      case RowPlace::no_date:
        if (!listing_ && is_kept(row) && looks_like_a_trade(row)) {
          problem(line, undated_trade_problem(row));
          return;
        }
        skipped_.without_a_date(line);
        return;
      case RowPlace::trades:
        break;
    }
    const DateReading when = dates_.read(row.field(ColumnRole::date));
    const std::optional<Moment> moment =
        when.day ? std::optional(Moment{*when.day, when.time.value_or(no_time)}) : std::nullopt;
    if (moment) order_.take(line, *moment);
    if (listing_) return list_row(row, actions);
    if (!is_kept(row)) {
      skipped_.of_another_security();
      if (other_securities_.entries().size() < listed_symbols_most) {
        other_securities_.add(security_of(row), line);
      }
      return;
    }
    if (moment) kept_order_.take(line, *moment);
    ++kept_rows_;
    if (filled_width(row.record.fields) > row.columns.field_count) {
      problem(line, "the row has " + std::to_string(filled_width(row.record.fields)) +
                        " fields, the header " + std::to_string(row.columns.field_count));
      return;
    }
    note_action_words(row);
    RowReading reading = read_export_row(row, {dates_, mark_, price_scale_, actions});
    for (std::string& text : reading.problems) problem(line, std::move(text));
    if (auto* read = std::get_if<RowTrade>(&reading.entry)) {
      securities_.add(security_of(row), line);
      note_fee_signs(read->fee_signs, line);
      trades_.push_back(read->trade);
      written_.push_back(read->written);
    } else if (auto* split = std::get_if<ExportSplit>(&reading.entry)) {
      securities_.add(security_of(row), line);
      splits_.push_back(std::move(*split));
    } else if (auto* leg = std::get_if<SplitLeg>(&reading.entry)) {
      legs_.push_back(*leg);
    } else if (auto* fee = std::get_if<FeeRow>(&reading.entry)) {
      fees_.push_back({*fee, trades_.size()});
    } else if (auto* skipped = std::get_if<Skipped>(&reading.entry)) {
      skipped_.not_a_trade(skipped->label);
    } else if (auto* unknown = std::get_if<UnknownAction>(&reading.entry)) {
      securities_.add(security_of(row), line);
      unknown_.add(unknown->words, line);
    }
  }

  // A split of the security that a statement writes in another section than its trades (a
  // statement's corporate actions) would leave the trades unrestated: a problem, not a row
  // passed over.
  void split_outside_the_table(const TableRow& row) {
    if (!settings_.symbol || listing_) return;
    bool names_split = false;
    bool names_symbol = false;
    for (const std::string_view field : row.record.fields) {
      names_split = names_split || holds_word(field, "split");
      names_symbol = names_symbol || holds_word(field, *settings_.symbol);
    }
    if (names_split && names_symbol) {
      problem(row.record.line,
              "the row tells of a split of " + shown_field(*settings_.symbol) +
                  " outside the table of trades, which would leave its trades unrestated; write "
                  "the split as a row of the table, with its ratio");
    }
  }

  void list_row(const TableRow& row, const ActionTable& actions) {
    const RowAction action = action_of(row, actions);
    if (action.kind == ActionKind::not_a_trade || !action.unknown.empty()) return;
    const bool trade = !action.kind || *action.kind == ActionKind::purchase ||
                       *action.kind == ActionKind::sale || *action.kind == ActionKind::trade ||
                       *action.kind == ActionKind::reinvest;
    if (!trade || is_empty_number(row.field(ColumnRole::shares))) return;
    std::string security(security_of(row));
    const std::string_view isin = row.field(ColumnRole::isin);
    if (row.columns.of(ColumnRole::symbol) && !isin.empty() && !same_words(isin, security)) {
      security += " (" + std::string(isin) + ")";
    }
    listed_.add(security.empty() ? "(none)" : security, row.record.line);
  }

  void note_fee_signs(const std::vector<int>& signs, std::size_t line) {
    fee_signs_.resize(std::max(fee_signs_.size(), signs.size()));
    for (std::size_t i = 0; i < signs.size(); ++i) {
      if (signs[i] > 0 && fee_signs_[i].positive_line == 0) fee_signs_[i].positive_line = line;
      if (signs[i] < 0 && fee_signs_[i].negative_line == 0) fee_signs_[i].negative_line = line;
    }
  }

  // Without an action column, the words of each other field that would say buy or sell.
  void note_action_words(const TableRow& row) {
    if (columns_.of(ColumnRole::action)) return;
    kinds_in_column_.resize(row.record.fields.size());
    for (std::size_t i = 0; i < row.record.fields.size(); ++i) {
      // Numbers and dates are no words.
      const std::string_view field = row.field_at(i);
      if (field.empty() || (field.front() >= '0' && field.front() <= '9') || field.front() == '-') {
        continue;
      }
      const auto match = actions_->match(field);
      if (match && match->length == row.field_at(i).size() &&
          (match->kind == ActionKind::purchase || match->kind == ActionKind::sale)) {
        kinds_in_column_[i][match->kind == ActionKind::sale ? 1 : 0] = true;
      }
    }
  }

  Conversion symbol_listing() {
    if (!problems_.empty()) return finish();
    std::vector<Tally::Entry> entries = listed_.entries();
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.text < b.text; });
    std::size_t widest = 0;
    for (const auto& entry : entries) widest = std::max(widest, shown_field(entry.text).size());
    std::string text;
    for (const auto& entry : entries) {
      const std::string shown = shown_field(entry.text);
      text += shown + std::string(widest - shown.size() + 2, ' ') + std::to_string(entry.count) +
              (entry.count == 1 ? " trade\n" : " trades\n");
    }
    return Conversion{std::move(text), {}, std::move(notes_)};
  }

  Conversion finish_rows() {
    for (const auto& entry : unknown_.entries()) {
      problem(entry.line, "the action " + quoted_field(entry.text) + " (" +
                              std::to_string(entry.count) + (entry.count == 1 ? " row" : " rows") +
                              ") is none the action table knows; place it with --buy, --sell, "
                              "--skip, --trade or --reinvest");
    }
    if (!settings_.symbol && securities_.entries().size() > 1) {
      // A choice of security to make comes before the faults of rows that may not be kept.
      problems_.clear();
      problem(0, "holds the trades of several securities (" + securities_.text() +
                     "); choose one with --symbol");
      return finish();
    }
    if (settings_.symbol && kept_rows_ == 0) {
      std::string text = "holds no row of the symbol " + shown_field(*settings_.symbol);
      if (!other_securities_.entries().empty())
        text += "; its symbols are " + other_securities_.text();
      problem(0, std::move(text));
    }
    if (!problems_.empty()) return finish();
    if (trades_.empty() && splits_.empty() && legs_.empty()) {
      problem(0, "holds no trades");
      return finish();
    }
    resolve_signs();
    check_fee_signs();
    if (!problems_.empty()) return finish();
    std::string order_problem;
    std::size_t order_line = 0;
    // An export grouped by security lists each group in its order: the security's own rows
    // tell it, and those of the whole export where the security's fall on one moment.
    const OrderEvidence& order = kept_order_.shows_an_order() ? kept_order_ : order_;
    const auto from_the_end =
        order.from_the_end(settings_.order, trades_.size() > 1, order_problem, order_line);
    if (!from_the_end) {
      problem(order_line, order_problem);
      return finish();
    }
    attach_fees(*from_the_end);
    pair_split_legs();
    apply_fees();
    kinds_told_apart();
    if (!problems_.empty()) return finish();
    return write_trades(*from_the_end);
  }

  // The kinds of the rows that no action tells, by the way the export signs its numbers:
  // negative shares sell; an amount, when the shares are never negative, as money paid or
  // received (--cash-flow-signs), else not told.
  void resolve_signs() {
    bool signed_shares = false;
    bool sales_bring_money = true;
    for (const AsWritten& written : written_) {
      if (!written.by_signs || !written.shares_negative) continue;
      signed_shares = true;
      if (written.amount_negative && written.amount_written) sales_bring_money = false;
    }
    // Money paid negative: every sale brings a positive amount, or the export is said to sign so.
    const bool cash_flow = settings_.cash_flow_signs || (signed_shares && sales_bring_money);
    for (std::size_t i = 0; i < trades_.size(); ++i) {
      const AsWritten& written = written_[i];
      if (!written.by_signs) continue;
      ExportTrade& trade = trades_[i];
      const bool amount_zero = is_zero(trade.amount) || !written.amount_written;
      // Negative shares are a sale whatever the amount's sign.
      if (written.shares_negative) {
        trade.kind = TradeKind::sale;
        continue;
      }
      trade.kind = TradeKind::purchase;
      if (amount_zero) continue;
      if (cash_flow && !signed_shares) {
        if (!written.amount_negative) trade.kind = TradeKind::sale;
      } else if (cash_flow && !written.amount_negative) {
        problem(trade.line,
                "the shares and the amount are both positive, but the export writes the money "
                "a sale brings as positive and its shares as negative, so the row is neither");
      } else if (!cash_flow && written.amount_negative) {
        // Positive shares for a negative amount are a purchase paid for in some exports and a
        // sale in others: not guessed.
        problem(trade.line,
                "the amount " + decimal_text(negated(trade.amount)) +
                    " is negative and the shares " + decimal_text(trade.shares) +
                    " are positive, and no action tells whether the row is a purchase or a "
                    "sale; --cash-flow-signs reads a negative amount as money paid for a "
                    "purchase");
      }
    }
  }

  void check_fee_signs() {
    const auto& columns = columns_.all_of(ColumnRole::fees);
    for (std::size_t i = 0; i < fee_signs_.size() && i < columns.size(); ++i) {
      if (fee_signs_[i].positive_line == 0 || fee_signs_[i].negative_line == 0) continue;
      problem(std::max(fee_signs_[i].positive_line, fee_signs_[i].negative_line),
              "the fees column " + quoted_field(header_.fields[columns[i]]) +
                  " writes fees both positive (line " +
                  std::to_string(fee_signs_[i].positive_line) + ") and negative (line " +
                  std::to_string(fee_signs_[i].negative_line) +
                  "), so which are paid and which refunded cannot be told");
    }
  }

  // A fee row is the commission of the trade of its day listed just before it, or just after
  // it in an export read from the end.
  void attach_fees(bool from_the_end) {
    for (const PendingFee& pending : fees_) {
      const std::size_t index = from_the_end ? pending.trades_before : pending.trades_before - 1;
      const bool beside = from_the_end ? index < trades_.size() : pending.trades_before > 0;
      if (!beside || trades_[index].day != pending.fee.day) {
        problem(pending.fee.line, "the fee row stands beside no trade of its day to add it to");
        continue;
      }
      const auto total = added(fraction_of(written_[index].fees), fraction_of(pending.fee.fee));
      const auto exact = total ? exact_decimal_of(*total) : std::nullopt;
      if (!exact) {
        problem(pending.fee.line, "the fee is too large to add to its trade");
        continue;
      }
      written_[index].fees = *exact;
    }
  }

  // A split written as the old shares taken and the new ones given, on one day.
  void pair_split_legs() {
    std::vector<bool> used(legs_.size(), false);
    for (std::size_t i = 0; i < legs_.size(); ++i) {
      if (used[i] || legs_[i].opens) continue;
      for (std::size_t k = 0; k < legs_.size(); ++k) {
        if (used[k] || !legs_[k].opens || legs_[k].day != legs_[i].day) continue;
        used[i] = used[k] = true;
        const auto factor = divided(fraction_of(legs_[k].shares), fraction_of(legs_[i].shares));
        if (!factor || factor->numerator == 0) {
          problem(legs_[i].line, "the split's old and new shares give no ratio");
          break;
        }
        splits_.push_back(
            {std::max(legs_[i].line, legs_[k].line), legs_[i].day, factor, std::nullopt,
             decimal_text(legs_[i].shares) + " shares become " + decimal_text(legs_[k].shares)});
        break;
      }
    }
    for (std::size_t i = 0; i < legs_.size(); ++i) {
      if (!used[i]) {
        problem(legs_[i].line, std::string("the split's ") + (legs_[i].opens ? "new" : "old") +
                                   " shares have no " + (legs_[i].opens ? "old" : "new") +
                                   " shares beside them on their day");
      }
    }
  }

  // A gross amount with its fees: a purchase costs them more, a sale brings them less.
  void apply_fees() {
    for (std::size_t i = 0; i < trades_.size(); ++i) {
      const AsWritten& written = written_[i];
      if (is_zero(written.fees)) continue;
      ExportTrade& trade = trades_[i];
      const Fraction amount = fraction_of(trade.amount);
      const Fraction fees = fraction_of(written.fees);
      const auto net =
          trade.kind == TradeKind::purchase ? added(amount, fees) : subtracted(amount, fees);
      const auto exact = net ? exact_decimal_of(*net) : std::nullopt;
      if (!exact) {
        problem(trade.line, trade.kind == TradeKind::sale
                                ? "the fees " + decimal_text(written.fees) +
                                      " are more than the sale's amount " +
                                      decimal_text(trade.amount)
                                : std::string("the amount with its fees has more digits than 18"));
        continue;
      }
      trade.amount = *exact;
    }
  }

  // Without an action only the signs tell a sale from a purchase: when no number is negative
  // and a column writes sales, the rows differ in a kind the signs do not show.
  void kinds_told_apart() {
    if (columns_.of(ColumnRole::action)) return;
    bool signed_number = false;
    for (std::size_t i = 0; i < trades_.size(); ++i) {
      signed_number =
          signed_number || trades_[i].kind == TradeKind::sale || written_[i].amount_negative;
    }
    if (signed_number) return;
    for (std::size_t i = 0; i < kinds_in_column_.size() && i < header_.fields.size(); ++i) {
      if (!kinds_in_column_[i][1]) continue;
      problem(header_.line,
              "no column is named as the action and no shares or amount is negative, but the "
              "column " +
                  quoted_field(header_.fields[i]) +
                  " writes sales, which the signs would give as purchases; name it with "
                  "--action");
      return;
    }
  }

  Conversion write_trades(bool from_the_end) {
    std::vector<AsWritten>().swap(written_);
    const std::vector<ExportTrade>& trades = trades_;
    const Restatements restatements = restate_for_splits(trades, splits_);
    problems_.insert(problems_.end(), restatements.problems.begin(), restatements.problems.end());

    std::vector<std::size_t> order(trades.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    if (from_the_end) std::reverse(order.begin(), order.end());
    const bool all_timed = std::all_of(trades.begin(), trades.end(),
                                       [](const auto& trade) { return trade.time != no_time; });
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      if (trades[a].day != trades[b].day) return trades[a].day < trades[b].day;
      return all_timed && trades[a].time < trades[b].time;
    });

    std::string file(guide_line);
    file += line_end;
    file.reserve(file.size() + trades.size() * (guide_line.size() + line_end.size()));
    std::vector<std::string> rounded_prices;
    std::vector<std::string> rounded_shares;
    ShareDrift drift;
    for (const std::size_t i : order) {
      const TradeRestatement& restatement = restatements.of_trade[i];
      if (!restatement.computable) continue;
      TradeLine written =
          write_trade_line(trades[i], restatement.factor, restatements.splits_after(restatement));
      for (std::string& text : written.problems) problem(trades[i].line, std::move(text));
      if (!written.line) continue;
      file += *written.line;
      file += line_end;
      const std::string where = "line " + std::to_string(trades[i].line) + ", ";
      if (written.rounded_price) rounded_prices.push_back(where + *written.rounded_price);
      if (written.rounded_shares) {
        rounded_shares.push_back(where + *written.rounded_shares);
        if (!drift.take(trades[i].kind, written.exact_shares, written.written_shares)) {
          problem(trades[i].line,
                  "the shares rounded to the shares column, this row's and those before it, "
                  "leave the holding 0.0005 shares or more away from the export's, which "
                  "lotwright would see as shares still held or sold twice");
        }
      } else {
        drift.take(trades[i].kind, written.exact_shares, written.written_shares);
      }
    }
    notes_about_rounding(rounded_prices, "price", "prices", "price column");
    notes_about_rounding(rounded_shares, "row's shares", "rows' shares", "shares column");
    if (!settings_.beyond_list_limits) within_list_limits(trades);
    if (problems_.empty()) return Conversion{std::move(file), {}, all_notes()};
    return finish();
  }

  // The holding as the export writes it and as the rounded shares leave it.
  class ShareDrift {
   public:
    // False when the two lie the program's share threshold or more apart.
    bool take(TradeKind kind, Fraction exact, Fraction written) {
      Fraction& exact_side = kind == TradeKind::purchase ? exact_bought_ : exact_sold_;
      Fraction& written_side = kind == TradeKind::purchase ? written_bought_ : written_sold_;
      exact_side = added(exact_side, exact).value_or(exact_side);
      written_side = added(written_side, written).value_or(written_side);
      // |(bought - sold) - (written bought - written sold)|
      const auto left = added(exact_bought_, written_sold_);
      const auto right = added(exact_sold_, written_bought_);
      if (!left || !right) return true;
      const auto apart =
          is_less(*left, *right) ? subtracted(*right, *left) : subtracted(*left, *right);
      return !apart || is_less(*apart, share_threshold);
    }

   private:
    Fraction exact_bought_{0, 1}, exact_sold_{0, 1}, written_bought_{0, 1}, written_sold_{0, 1};
  };

  void notes_about_rounding(const std::vector<std::string>& rounded, std::string_view one,
                            std::string_view many, std::string_view column) {
    if (rounded.empty()) return;
    rounding_notes_.push_back("rounded " + std::to_string(rounded.size()) + " " +
                              std::string(rounded.size() == 1 ? one : many) +
                              " to the digits the " + std::string(column) +
                              " holds, an exact half up: " + joined(rounded, "; "));
  }

  // lotwright stops at the 101st purchase or sale of a file.
  void within_list_limits(const std::vector<ExportTrade>& trades) {
    const auto sales = static_cast<std::size_t>(std::count_if(
        trades.begin(), trades.end(), [](const auto& t) { return t.kind == TradeKind::sale; }));
    const std::size_t purchases = trades.size() - sales;
    for (const auto& [count, kind] :
         {std::pair{purchases, "purchases"}, std::pair{sales, "sales"}}) {
      if (count <= list_limit) continue;
      problem(0, "holds " + std::to_string(count) + " " + kind +
                     " of the security, and lotwright reads at most " + std::to_string(list_limit) +
                     " purchases and " + std::to_string(list_limit) +
                     " sales from one file; import the history in parts, each beginning with "
                     "the lots still open, or give --no-list-limits for a reader without them");
    }
  }

  std::vector<std::string> all_notes() {
    std::vector<std::string> notes = std::move(notes_);
    for (std::string& note : skipped_.notes()) notes.push_back(std::move(note));
    for (std::string& note : rounding_notes_) notes.push_back(std::move(note));
    return notes;
  }

  void problem(std::size_t line, std::string message) {
    problems_.push_back({line, std::move(message)});
  }

  Conversion finish() {
    std::stable_sort(problems_.begin(), problems_.end(),
                     [](const auto& a, const auto& b) { return a.line < b.line; });
    return Conversion{{}, std::move(problems_), all_notes()};
  }

  const ConversionSettings& command_;
  LayoutChoice layouts_;
  std::string text_;
  std::size_t kept_rows_found_ = 0;  // by the survey: at most so many trades
  bool listing_ = false;
  ConversionSettings settings_;
  FoundHeader header_;
  ExportColumns columns_;
  DateFormat dates_;
  DecimalMark mark_ = DecimalMark::point;
  std::optional<Fraction> price_scale_;
  SymbolForms forms_;
  const ActionTable* actions_ = nullptr;
  OrderEvidence order_;       // of every row of trades
  OrderEvidence kept_order_;  // of the security's rows
  SkippedRows skipped_;
  Tally securities_;
  Tally unknown_;
  Tally listed_;
  Tally other_securities_;
  std::size_t kept_rows_ = 0;
  std::optional<std::size_t> table_end_;
  std::vector<ExportTrade> trades_;
  std::vector<AsWritten> written_;  // by trade
  std::vector<ExportSplit> splits_;
  std::vector<SplitLeg> legs_;
  std::vector<PendingFee> fees_;
  std::vector<FeeSigns> fee_signs_;
  std::vector<std::array<bool, 2>> kinds_in_column_;  // purchase, sale
  std::vector<ImportProblem> problems_;
  std::vector<std::string> notes_;
  std::vector<std::string> rounding_notes_;
};

}  // namespace

Conversion convert_export(std::string text, const ConversionSettings& settings,
                          LayoutChoice layouts) {
  return Converter(settings, layouts).convert(std::move(text), false);
}

Conversion list_symbols(std::string text, const ConversionSettings& settings,
                        LayoutChoice layouts) {
  return Converter(settings, layouts).convert(std::move(text), true);
}

std::string note_report(std::string_view file_name, std::string_view note) {
  return "lotwright-import: " + std::string(file_name) + ": " + std::string(note) + "\n";
}

std::string problem_report(std::string_view file_name, const ImportProblem& problem) {
  std::string report = "lotwright-import: " + std::string(file_name);
  if (problem.line > 0) report += ":" + std::to_string(problem.line);
  return report + ": " + problem.message + "\n";
}

}  // namespace lotwright::importer
