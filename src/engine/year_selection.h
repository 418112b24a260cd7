// Year selection: the user may limit the report to the sales of one year; each term table
// then gets the range of rows the report shows.
#pragma once

#include <cstdint>
#include <string>

#include "engine/lot_matching.h"
#include "support/console/console.h"

namespace lotwright {

struct YearLimit {
  std::string answer;     // at most one character; "Y" limits the report
  std::int16_t year = 0;  // counted from 1900, above 70 (87, 105), when limited; 0 otherwise
};

// Rows numbered from 1. first == 0: nothing of the table is reported; last < first: empty.
struct RowRange {
  int first = 1;
  int last = 0;
};

YearLimit ask_year_limit(Console& console);
RowRange select_year_range(const TermTable& table, const YearLimit& limit);

}  // namespace lotwright
