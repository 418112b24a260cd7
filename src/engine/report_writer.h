// The report writer: asks where the report goes and which security it is about, and writes
// the short-term and then the long-term table, grouped by sale date and sale year with
// subtotals, year totals and grand totals, paged for the screen and the printer.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/gain_tables.h"
#include "engine/report_output.h"
#include "engine/report_settings.h"
#include "engine/totals_block.h"
#include "support/channels/text_channels.h"
#include "support/console/console.h"

namespace lotwright {

// Asks for the destination at row 7, upper-cases it, sets the kind and page length from its
// leading characters and opens it on channel 2. A failure of the open is not caught.
void ask_destination(Console& console, ChannelTable& channels, ReportSettings& settings);
// Asks for the security name at row 8 until it is not empty.
std::string ask_security_name(Console& console);
// What the report showed of one table: its detail rows, and its grand total as printed
// (rounded); none and zeros for a table of which nothing was reported.
struct TermSummary {
  std::size_t rows = 0;
  TotalsBlock grand_total;
};

struct ReportSummary {
  TermSummary short_term;
  TermSummary long_term;
};

// Writes the short-term and then the long-term table to `output`, each within its range
// as select_year_range gives it (first == 0: nothing of the table; otherwise rows first to
// last, numbered from 1, last at most the row count), and ends the last page.
ReportSummary write_report(ReportOutput& output, const ReportSettings& settings,
                           const TermTable& short_term, RowRange short_range,
                           const TermTable& long_term, RowRange long_range);

// The page header line of a table: n hyphens, the title and n hyphens again, where
// n = round_to_int16((71 - length of title) / 2), halves to even. A title of 73 characters
// or more gives n below 0 and stands alone, without hyphens.
std::string page_header_line(std::string_view title);

}  // namespace lotwright
