// What a run of lotwright-import is told about the export, by its command line and its
// layout: the names of its columns, how it writes its dates and numbers, the order of its
// rows and which security to keep. Whatever is not told is found from the export, or refused.
#pragma once

#include <optional>
#include <string>

#include "import/date_format.h"
#include "import/exact_decimal.h"
#include "import/export_columns.h"

namespace lotwright::importer {

// The order in which an export lists its rows, when it is stated rather than found.
enum class ListedOrder { newest_first, oldest_first };

struct ConversionSettings {
  ColumnNames names;
  DateFormat dates;
  std::optional<std::string> symbol;        // keep this security's rows alone
  std::optional<ListedOrder> order;         // found from the dates when not stated
  std::optional<ExactDecimal> price_scale;  // the price column's unit in the amount's: 0.01
  bool beyond_list_limits = false;          // more than 100 purchases or sales written all the same
};

}  // namespace lotwright::importer
