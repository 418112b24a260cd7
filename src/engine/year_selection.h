// Year selection: the user may limit the report to the sales of one year; each term table
// then gets the range of rows the report shows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/lot_matching.h"
#include "support/console/console.h"

namespace lotwright {

struct YearLimit {
  std::string answer;     // at most one character; "Y" limits the report
  std::int16_t year = 0;  // counted from 1900, above 70 (87, 105), when limited; 0 otherwise
};

// The year a year answer names, counted from 1900 as date_parts counts the years of the
// dates: 0 to 70 are 2000 to 2070 (100 to 170), as a date's two digits are; 71 to 1900
// stand as they are; a larger answer counts from 1900 (1987 gives 87, 2024 gives 124).
// Nothing for a negative answer, nor for one that reduces to 70 or less (1901 to 1970).
std::optional<std::int16_t> year_of_answer(std::int16_t answer);

// Rows numbered from 1. first == 0: nothing of the table is reported; last < first: empty.
struct RowRange {
  int first = 1;
  int last = 0;
};

YearLimit ask_year_limit(Console& console);
RowRange select_year_range(const TermTable& table, const YearLimit& limit);

}  // namespace lotwright
