// Year selection: the user may limit the report to the sales of one year; each term table
// then gets the range of rows the report shows.
#pragma once

#include "engine/gain_tables.h"
#include "engine/year_limit.h"
#include "support/console/console.h"

namespace lotwright {

YearLimit ask_year_limit(Console& console);
RowRange select_year_range(const TermTable& table, const YearLimit& limit);

}  // namespace lotwright
