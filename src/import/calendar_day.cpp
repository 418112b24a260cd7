/*
 * Writes a day as six digits, the century dropped: 5 March 2024 becomes 240305.
 */
#include "import/calendar_day.h"

#include <cstdio>

namespace lotwright::importer {

std::string transaction_date_text(const CalendarDay& day) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d%02d%02d", day.year % 100, day.month, day.day);
  return text;
}

}  // namespace lotwright::importer
