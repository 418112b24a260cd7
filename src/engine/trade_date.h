// The trade date of a transaction line: six characters YYMMDD, held as text and never
// validated. A date whose first two characters are the digits 00 to 70 is of 2000 to 2070;
// every other date (71 to 99, and a year that is not two digits: a blank, a sign, a letter)
// is of the 1900s. Dates sort by century, then as text by character codes; cut into parts,
// a year counts from 1900, so 05 gives 105.
#pragma once

#include <string>
#include <string_view>

namespace lotwright {

// 1900 or 2000: the one place that decides the century of a date.
int century_of(std::string_view date);

// A date as it sorts: its century, then its text.
struct DateOrder {
  int century = 1900;
  std::string text;

  auto operator<=>(const DateOrder&) const = default;  // text by unsigned character codes
};

DateOrder date_order(std::string_view date);
// date_order(date) into `order`, whose text keeps its storage: for the date that each line
// of a file replaces.
void assign_date_order(DateOrder& order, std::string_view date);
// Whether `date` sorts before `order`: date_order(date) < order, without forming it.
bool sorts_before(std::string_view date, const DateOrder& order);

struct DateParts {
  int year = 0;  // counted from 1900: 87 for 1987, 105 for 2005
  int month = 0;
  int day = 0;
};

// Characters 1-2, 3-4 and 5-6, each through parse_number and round_to_int16; a date of the
// 2000s adds 100 to its year. A part that fails to convert raises its RunFailure.
DateParts date_parts(std::string_view date);

}  // namespace lotwright
