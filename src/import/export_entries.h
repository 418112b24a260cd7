// What one row of an export records, as the reading of the rows gives it and the later
// stages (the signs and fees, the splits, the lines written) take it: a trade, a stock split
// given as a ratio or as two rows, the commission of the trade beside it, a row that is no
// trade, or an action nobody knows. Kept small: an export may hold many.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "import/calendar_day.h"
#include "import/exact_decimal.h"
#include "import/exact_fraction.h"
#include "import/transaction_columns.h"

namespace lotwright::importer {

enum class TradeKind { purchase, sale };

inline constexpr std::int32_t no_time = -1;

// A trade as the transaction file will hold it.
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

// What a trade's row writes of its signs and fees, kept beside the trade until the export's
// way of signing and its fee rows are known.
struct AsWritten {
  bool by_signs = false;         // no action tells: the signs will
  bool shares_negative = false;  // as written
  bool amount_negative = false;
  bool amount_written = true;  // false: the price times the shares, which has no sign
  ExactDecimal fees;           // a size, to add to a purchase's amount and take from a sale's
};

// A trade as its row writes it, before the export's signs and fees are known.
struct RowTrade {
  ExportTrade trade;  // kind as the action says, when it says
  AsWritten written;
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

// Nothing: a row whose reading found problems.
using ExportEntry =
    std::variant<std::monostate, RowTrade, ExportSplit, SplitLeg, FeeRow, Skipped, UnknownAction>;

}  // namespace lotwright::importer
