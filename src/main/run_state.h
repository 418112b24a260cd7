// RunState: everything one run knows, owned by the driver and handed to each stage.
#pragma once

#include <string>
#include <vector>

#include "engine/gain_tables.h"
#include "engine/report_settings.h"
#include "engine/transaction_lists.h"
#include "engine/uncovered_sale.h"
#include "engine/year_limit.h"

namespace lotwright {

struct RunState {
  std::string input_file_name;  // as typed
  TransactionLists lists;
  TermTable short_term;
  TermTable long_term;
  std::vector<UncoveredSale> uncovered_sales;  // in no row of either table
  YearLimit year_limit;
  RowRange short_range;
  RowRange long_range;
  ReportSettings report;
};

}  // namespace lotwright
