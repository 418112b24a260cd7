// One data row of an export read as a trade or a stock split. A row is a sale when its
// action says so (sell, sold, sale), a purchase when it says buy, bought or purchase, and a
// split when it says split or stock split; without an action its signs decide: a negative
// amount or shares make a sale. The sizes of its numbers are kept, never their signs, which
// the transaction file writes its own way.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "import/csv_records.h"
#include "import/date_format.h"
#include "import/exact_decimal.h"
#include "import/exact_fraction.h"
#include "import/export_columns.h"

namespace lotwright::importer {

enum class TradeKind { purchase, sale };

struct ExportTrade {
  std::size_t line = 0;
  CalendarDay day;
  TradeKind kind = TradeKind::purchase;
  ExactDecimal amount;  // sizes: never negative
  ExactDecimal price;
  ExactDecimal shares;
  std::string description;
};

// A split writes its ratio, or the shares it gives: then the ratio is (held + received) / held,
// from the shares held before its day.
struct ExportSplit {
  std::size_t line = 0;
  CalendarDay day;
  std::optional<Fraction> factor;        // new shares per old share, as the row writes it
  std::optional<ExactDecimal> received;  // or the shares it gives, negative for a reverse split
  std::string ratio_text;                // as the export writes it
};

struct RowReading {
  // Nothing when the row has problems; every problem of the row is named.
  std::variant<std::monostate, ExportTrade, ExportSplit> entry;
  std::vector<std::string> problems;
};

// Whether the text is one of the action words that make a row a sale or a purchase, and which.
std::optional<TradeKind> trade_kind_of_action(std::string_view text);

// How the rows write what the header does not tell.
struct RowRules {
  const DateFormat& dates;
  std::optional<Fraction> price_scale;  // the price column's unit in the amount's
};

// The record, whose fields are as many as the header's.
RowReading read_export_row(const CsvRecord& record, const ExportColumns& columns,
                           const RowRules& rules);

}  // namespace lotwright::importer
