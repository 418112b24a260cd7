// A day of the calendar, as an export's dates give it, the years a transaction file can
// hold (two digits: 00 to 70 stand for 2000 to 2070, 71 to 99 for 1971 to 1999, as for the
// program that reads the file), and the day as that file writes it.
#pragma once

#include <compare>
#include <string>

namespace lotwright::importer {

inline constexpr int first_year = 1971;
inline constexpr int last_year = 2070;

struct CalendarDay {
  int year = 0;  // four digits
  int month = 0;
  int day = 0;

  friend auto operator<=>(const CalendarDay&, const CalendarDay&) = default;
};

// The date as the transaction file writes it, YYMMDD.
std::string transaction_date_text(const CalendarDay& day);

}  // namespace lotwright::importer
