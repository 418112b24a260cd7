// One row of an export's table read as what it records: a purchase or a sale (as its action
// says, or as its signs will tell once the export's way of signing is known), a stock split,
// the commission of the trade beside it, or no trade at all (a dividend, a transfer), which
// is skipped and counted. The sizes of a trade's numbers are kept, and its signs as written.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "import/action_words.h"
#include "import/date_format.h"
#include "import/exact_decimal.h"
#include "import/exact_fraction.h"
#include "import/export_table.h"
#include "import/field_number.h"
#include "import/transaction_columns.h"

namespace lotwright::importer {

enum class TradeKind { purchase, sale };

inline constexpr std::int32_t no_time = -1;

// A trade as the transaction file will hold it, kept small: an export may hold many.
struct ExportTrade {
  std::uint32_t line = 0;
  CalendarDay day;
  std::int32_t time = no_time;  // milliseconds after midnight, when the export gives it
  TradeKind kind = TradeKind::purchase;
  bool price_from_amount = false;  // the price is the amount over the shares
  ExactDecimal amount;             // sizes: never negative; the amount with its commission
  ExactDecimal price;
  ExactDecimal shares;
  std::array<char, description_width> description{};

  std::string_view description_text() const { return {description.data(), description.size()}; }
};

// A trade as its row writes it, before the export's signs and fees are known.
struct RowTrade {
  ExportTrade trade;             // kind as the action says, when it says
  bool by_signs = false;         // no action tells: the signs will
  bool shares_negative = false;  // as written
  bool amount_negative = false;
  bool amount_written = true;  // false: the price times the shares, which has no sign
  ExactDecimal fees;           // a size, to add to a purchase's amount and take from a sale's
  std::vector<int> fee_signs;  // by fee column: -1, 0 or 1 as written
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

// One of the two rows that write a split as the old shares taken and the new ones given.
struct SplitLeg {
  std::size_t line = 0;
  CalendarDay day;
  bool opens = false;  // the new shares; else the old ones
  ExactDecimal shares;
};

// A row that is the commission of the trade beside it.
struct FeeRow {
  std::size_t line = 0;
  CalendarDay day;
  ExactDecimal fee;  // a size
};

// A row that records no trade, by the words of its action that say so.
struct Skipped {
  std::string label;
};

// An action that the table does not know.
struct UnknownAction {
  std::string words;
};

struct RowReading {
  std::variant<std::monostate, RowTrade, ExportSplit, SplitLeg, FeeRow, Skipped, UnknownAction>
      entry;
  std::vector<std::string> problems;  // when there are, the entry is nothing
};

// How the rows write what the header does not tell.
struct RowRules {
  const DateFormat& dates;
  DecimalMark decimal_mark = DecimalMark::point;
  std::optional<Fraction> price_scale;  // the price column's unit in the amount's
  const ActionTable& actions;
};

RowReading read_export_row(const TableRow& row, const RowRules& rules);

// The action words of a row's action fields, and what they make it; for a row without an
// action, nothing.
struct RowAction {
  std::optional<ActionKind> kind;  // nothing: the signs tell
  std::string label;               // the words that decided, as written
  std::vector<std::string> unknown;
  std::vector<std::string> problems;
};
RowAction action_of(const TableRow& row, const ActionTable& actions);

}  // namespace lotwright::importer
