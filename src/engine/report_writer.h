// The report writer: asks where the report goes and which security it is about, and writes
// the short-term and then the long-term table, grouped by sale date and sale year with
// subtotals, year totals and grand totals, paged for the screen and the printer.
#pragma once

#include <cstdint>
#include <string>

#include "engine/lot_matching.h"
#include "engine/year_selection.h"
#include "support/console.h"
#include "support/text_channels.h"

namespace lotwright {

enum class DestinationKind { file, screen, printer };

struct ReportSettings {
  std::string destination;  // upper-cased
  DestinationKind kind = DestinationKind::file;
  std::int16_t page_length = 32000;
  std::int16_t line_counter = 0;
  bool page_started = false;
  std::string security_name;
};

// Opens the report on channel 2.
void ask_destination(Console& console, ChannelTable& channels, ReportSettings& settings);
void ask_security_name(Console& console, ReportSettings& settings);
void write_report(Console& console, ChannelTable& channels, ReportSettings& settings,
                  const TermTable& short_term, RowRange short_range, const TermTable& long_term,
                  RowRange long_range);

}  // namespace lotwright
