// One row of an export's table read as what it records (export_entries.h): a purchase or a
// sale (as its action says, or as its signs will tell once the export's way of signing is
// known), a stock split, the commission of the trade beside it, or no trade at all (a
// dividend, a transfer), which is skipped and counted. The sizes of a trade's numbers are
// kept, and its signs as written.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "import/action_words.h"
#include "import/date_format.h"
#include "import/exact_fraction.h"
#include "import/export_entries.h"
#include "import/export_table.h"
#include "import/field_number.h"

namespace lotwright::importer {

struct RowReading {
  ExportEntry entry;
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
