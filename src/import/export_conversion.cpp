#include "import/export_conversion.h"

#include <algorithm>
#include <array>
#include <numeric>

#include "import/csv_records.h"
#include "import/export_rows.h"
#include "import/field_text.h"
#include "import/shown_field.h"
#include "import/split_restatement.h"
#include "import/trade_line.h"
#include "import/transaction_columns.h"

namespace lotwright::importer {
namespace {

constexpr std::string_view line_end = "\r\n";
// The most purchases, and the most sales, that lotwright reads from one file.
constexpr std::size_t list_limit = 100;

bool is_blank(const CsvRecord& record) {
  return std::all_of(record.fields.begin(), record.fields.end(),
                     [](const std::string& field) { return trimmed(field).empty(); });
}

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

std::string missing_columns(const CsvRecord& record, const std::vector<ColumnRole>& missing) {
  const auto name = [](ColumnRole role) { return std::string(role_name(role)); };
  const auto option = [](ColumnRole role) { return std::string(role_option(role)); };
  const auto field = [](const std::string& text) { return quoted_field(text); };
  return "the header names no " + listed(missing, " or ", name) +
         " column (its columns: " + listed(record.fields, ", ", field) + "); " +
         listed(missing, " and ", option) +
         (missing.size() == 1 ? " gives it another name" : " give them other names");
}

std::string unnamed_column(const CsvRecord& record, ColumnRole role, const ColumnNames& names) {
  const auto field = [](const std::string& text) { return quoted_field(text); };
  return std::string(role_option(role)) + " names the column " +
         quoted_field(names.of(role).front()) +
         ", which the header does not have (its columns: " + listed(record.fields, ", ", field) +
         ")";
}

// The distinct symbols of the rows, in the order they first appear, any letter case the same.
class SymbolList {
 public:
  void add(std::string_view symbol) {
    if (symbol.empty()) return;
    for (const std::string& known : symbols_) {
      if (same_words(known, symbol)) return;
    }
    symbols_.emplace_back(symbol);
  }
  const std::vector<std::string>& symbols() const { return symbols_; }
  std::string text() const {
    return listed(symbols_, ", ", [](const std::string& symbol) { return shown_field(symbol); });
  }

 private:
  std::vector<std::string> symbols_;
};

class Converter {
 public:
  explicit Converter(const ConversionSettings& settings) : settings_(settings) {}

  Conversion convert(std::string_view csv) {
    const CsvReading reading = read_csv_records(csv);
    if (reading.fault) problem(reading.fault->line, reading.fault->message);
    std::vector<const CsvRecord*> rows;
    for (const CsvRecord& record : reading.records) {
      if (!is_blank(record)) rows.push_back(&record);
    }
    const auto header = std::find_if(rows.begin(), rows.end(), [&](const CsvRecord* record) {
      return match_header(record->fields, settings_.names).missing.empty();
    });
    if (header == rows.end()) {
      if (!rows.empty()) {
        // The row that names the most of the columns is the header that lacks the others, a
        // title above it or not.
        const CsvRecord* closest = rows.front();
        std::size_t fewest_missing = column_role_count;
        for (const CsvRecord* row : rows) {
          const std::size_t missing = match_header(row->fields, settings_.names).missing.size();
          if (missing < fewest_missing) {
            fewest_missing = missing;
            closest = row;
          }
        }
        problem(closest->line,
                missing_columns(*closest, match_header(closest->fields, settings_.names).missing));
      } else if (!reading.fault) {
        problem(0, "holds no header row");
      }
      return finish();
    }
    const HeaderMatch match = match_header((*header)->fields, settings_.names);
    for (const std::string& text : match.problems) problem((*header)->line, text);
    if (!match.problems.empty()) return finish();
    columns_ = match.columns;
    price_scale_ = price_scale_of((*header)->fields[*columns_.of(ColumnRole::price)]);
    for (const ColumnRole role : match.unnamed) {
      problem((*header)->line, unnamed_column(*(*header), role, settings_.names));
    }
    if (!match.unnamed.empty()) return finish();
    if (settings_.symbol && !columns_.of(ColumnRole::symbol)) {
      problem((*header)->line, "the header names no symbol column for --symbol to look in");
      return finish();
    }

    const std::vector<const CsvRecord*> data(header + 1, rows.end());
    // A choice of security to make comes before the faults of rows that may not be kept.
    if (!settings_.symbol && several_symbols(data)) return finish();
    for (const CsvRecord* row : data) read_row(*row);
    if (settings_.symbol && kept_rows_ == 0) no_row_of_the_symbol();
    if (problems_.empty()) kinds_told_apart((*header)->fields, (*header)->line);
    if (!problems_.empty()) return finish();
    if (trades_.empty() && splits_.empty()) problem(0, "holds no trades");
    return write_trades();
  }

 private:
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

  void problem(std::size_t line, std::string message) {
    problems_.push_back({line, std::move(message)});
  }

  void read_row(const CsvRecord& record) {
    if (record.fields.size() != columns_.field_count) {
      problem(record.line, "the row has " + std::to_string(record.fields.size()) +
                               " fields, the header " + std::to_string(columns_.field_count));
      return;
    }
    note_date_order(record);
    if (settings_.symbol) {
      const std::string_view symbol = trimmed(record.fields[*columns_.of(ColumnRole::symbol)]);
      symbols_.add(symbol);
      if (!same_words(symbol, *settings_.symbol)) return;
    }
    ++kept_rows_;
    note_action_words(record);
    RowReading reading = read_export_row(record, columns_, {settings_.dates, price_scale_});
    for (std::string& text : reading.problems) problem(record.line, std::move(text));
    if (auto* trade = std::get_if<ExportTrade>(&reading.entry)) trades_.push_back(*trade);
    if (auto* split = std::get_if<ExportSplit>(&reading.entry)) splits_.push_back(*split);
  }

  // Whether the rows name several securities, which is then the problem noted.
  bool several_symbols(const std::vector<const CsvRecord*>& data) {
    const auto symbol_column = columns_.of(ColumnRole::symbol);
    if (!symbol_column) return false;
    for (const CsvRecord* record : data) {
      if (record->fields.size() == columns_.field_count) {
        symbols_.add(trimmed(record->fields[*symbol_column]));
      }
    }
    if (symbols_.symbols().size() < 2) return false;
    problem(0, "holds the trades of several securities (" + symbols_.text() +
                   "); choose one with --symbol");
    return true;
  }

  // Where the dated rows first go forward and first go back in time, the rows of every
  // security alike.
  void note_date_order(const CsvRecord& record) {
    const auto day =
        settings_.dates.read(trimmed(record.fields[*columns_.of(ColumnRole::date)])).day;
    if (!day) return;
    if (last_day_ && *day > *last_day_ && !forward_line_) forward_line_ = record.line;
    if (last_day_ && *day < *last_day_ && !backward_line_) backward_line_ = record.line;
    last_day_ = day;
  }

  // Whether the rows are read from the last, so that those of one day come in the order they
  // happened; nothing, with the problem noted, when the order cannot be told.
  std::optional<bool> read_from_the_end() {
    const auto stated = settings_.order;
    if (stated == ListedOrder::newest_first && forward_line_) {
      problem(*forward_line_,
              "the row goes forward in time, but --newest-first says the export lists the newest "
              "row first");
      return std::nullopt;
    }
    if (stated == ListedOrder::oldest_first && backward_line_) {
      problem(*backward_line_,
              "the row goes back in time, but --oldest-first says the export lists the oldest "
              "row first");
      return std::nullopt;
    }
    if (stated) return *stated == ListedOrder::newest_first;
    if (!forward_line_ && !backward_line_ && trades_.size() > 1) {
      problem(0,
              "dates every row on one day, so they cannot tell whether the export lists the "
              "newest row first or the oldest; give --newest-first or --oldest-first");
      return std::nullopt;
    }
    return backward_line_ && !forward_line_;
  }

  // Without an action column, the words of each other field that would say buy or sell.
  void note_action_words(const CsvRecord& record) {
    if (columns_.of(ColumnRole::action)) return;
    kinds_in_column_.resize(record.fields.size());
    for (std::size_t i = 0; i < record.fields.size(); ++i) {
      if (const auto kind = trade_kind_of_action(record.fields[i])) {
        kinds_in_column_[i][static_cast<std::size_t>(*kind)] = true;
      }
    }
  }

  // Without an action only the signs tell a sale from a purchase: when no number is negative
  // and a column writes sales, the rows differ in a kind the signs do not show.
  void kinds_told_apart(const std::vector<std::string>& header, std::size_t header_line) {
    if (columns_.of(ColumnRole::action)) return;
    // A row without an action is a sale exactly when a number of it is negative.
    const bool signed_number = std::any_of(trades_.begin(), trades_.end(), [](const auto& trade) {
      return trade.kind == TradeKind::sale;
    });
    if (signed_number) return;
    for (std::size_t i = 0; i < kinds_in_column_.size(); ++i) {
      if (!kinds_in_column_[i][static_cast<std::size_t>(TradeKind::sale)]) continue;
      problem(header_line,
              "no column is named as the action and no shares or amount is negative, but the "
              "column " +
                  quoted_field(header[i]) +
                  " writes sales, which the signs would give as purchases; name it with "
                  "--action");
      return;
    }
  }

  void no_row_of_the_symbol() {
    std::string text = "holds no row of the symbol " + shown_field(*settings_.symbol);
    if (!symbols_.symbols().empty()) text += "; its symbols are " + symbols_.text();
    problem(0, std::move(text));
  }

  Conversion write_trades() {
    const Restatements restatements = restate_for_splits(trades_, splits_);
    problems_.insert(problems_.end(), restatements.problems.begin(), restatements.problems.end());
    const std::optional<bool> from_the_end = read_from_the_end();
    if (!from_the_end) return finish();
    std::vector<std::size_t> order(trades_.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    if (*from_the_end) std::reverse(order.begin(), order.end());
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return trades_[a].day < trades_[b].day; });
    std::string file(guide_line);
    file += line_end;
    std::vector<std::string> rounded;
    for (const std::size_t i : order) {
      if (!restatements.of_trade[i].computable) continue;
      TradeLine written = write_trade_line(trades_[i], restatements.of_trade[i]);
      for (std::string& text : written.problems) problem(trades_[i].line, std::move(text));
      if (written.line) file += *written.line + std::string(line_end);
      if (written.rounded_price) {
        rounded.push_back("line " + std::to_string(trades_[i].line) + ", " +
                          *written.rounded_price);
      }
    }
    if (!rounded.empty()) {
      notes_.push_back("rounded " + std::to_string(rounded.size()) +
                       (rounded.size() == 1 ? " price" : " prices") +
                       " to the digits the price column holds, an exact half up: " +
                       listed(rounded, "; ", [](const std::string& text) { return text; }));
    }
    if (!settings_.beyond_list_limits) within_list_limits();
    if (problems_.empty()) return Conversion{std::move(file), {}, std::move(notes_)};
    return finish();
  }

  // lotwright stops at the 101st purchase or sale of a file.
  void within_list_limits() {
    const auto sales = static_cast<std::size_t>(std::count_if(
        trades_.begin(), trades_.end(), [](const auto& t) { return t.kind == TradeKind::sale; }));
    const std::size_t purchases = trades_.size() - sales;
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

  Conversion finish() {
    std::stable_sort(problems_.begin(), problems_.end(),
                     [](const auto& a, const auto& b) { return a.line < b.line; });
    return Conversion{{}, std::move(problems_), std::move(notes_)};
  }

  const ConversionSettings& settings_;
  ExportColumns columns_;
  std::optional<Fraction> price_scale_;
  SymbolList symbols_;
  std::size_t kept_rows_ = 0;
  std::vector<ExportTrade> trades_;
  std::vector<ExportSplit> splits_;
  std::vector<ImportProblem> problems_;
  std::vector<std::string> notes_;
  std::vector<std::array<bool, 2>> kinds_in_column_;  // by TradeKind
  std::optional<CalendarDay> last_day_;
  std::optional<std::size_t> forward_line_;
  std::optional<std::size_t> backward_line_;
};

}  // namespace

Conversion convert_export(std::string_view csv, const ConversionSettings& settings) {
  return Converter(settings).convert(csv);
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
