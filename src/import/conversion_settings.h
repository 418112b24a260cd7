// What a run of lotwright-import is told about the export, by its command line and its
// layout: the names of its columns, how it writes its dates, numbers, signs and actions, the
// order of its rows and which security to keep. Whatever is not told is found from the
// export, or refused.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "import/action_words.h"
#include "import/date_format.h"
#include "import/exact_decimal.h"
#include "import/export_columns.h"
#include "import/field_number.h"

namespace lotwright::importer {

// The order in which an export lists its rows, when it is stated rather than found.
enum class ListedOrder { newest_first, oldest_first };

struct ConversionSettings {
  ColumnNames names;
  std::optional<DateFormat> dates;          // found from the rows when not given
  std::optional<std::string> symbol;        // keep this security's rows alone
  std::optional<ListedOrder> order;         // found from the dates when not stated
  std::optional<DecimalMark> decimal_mark;  // found from the numbers when not stated
  std::optional<ExactDecimal> price_scale;  // the price column's unit in the amount's: 0.01
  bool cash_flow_signs = false;             // a negative amount is money paid: a purchase
  bool beyond_list_limits = false;          // more than 100 purchases or sales written all the same
  std::vector<ActionWord> action_words;     // placed before the table's own
  std::vector<std::string> symbol_forms;    // how the symbol column writes a ticker: "%s/*"
  std::optional<std::string> refusal;       // why a layout's exports cannot be imported
};

}  // namespace lotwright::importer
