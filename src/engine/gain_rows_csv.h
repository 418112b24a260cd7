// The gain rows of a report as CSV, for a spreadsheet or the rows of a tax form: a header,
// then one row for each gain row of the reported ranges, the short-term rows first, in the
// report's order. The columns follow those of Form 8949, (a) to (h), with the term in
// front: term, description ("100 sh ACME"), date acquired, date sold, proceeds, cost
// basis, gain or loss. Rows end in CR LF, and a field is quoted when it holds a comma, a
// quotation mark or a line end (RFC 4180).
#pragma once

#include <string>
#include <string_view>

#include "engine/gain_tables.h"

namespace lotwright {

inline constexpr std::string_view gain_rows_csv_header =
    "term,description,date acquired,date sold,proceeds,cost basis,gain or loss\r\n";

// Appends the header and the rows to `out`. Shares are shown to the thousandth as the
// report shows them, without the zeros that end a fraction (100, 20.5); dates as
// YYYY-MM-DD, a year 00 to 70 being of 2000 to 2070 (every date of a row is a calendar
// date: the reading keeps no other); money to the cent as the report prints it.
void append_gain_rows_csv(std::string& out, std::string_view security_name,
                          const TermTable& short_term, RowRange short_range,
                          const TermTable& long_term, RowRange long_range);

}  // namespace lotwright
