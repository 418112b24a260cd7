// The limit of a report to the sales of one year: the answer that asks for it and the year
// it names, counted from 1900 as a date's parts count the years.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace lotwright {

struct YearLimit {
  std::string answer;     // at most one character; "Y" limits the report
  std::int16_t year = 0;  // counted from 1900, above 70 (87, 105), when limited; 0 otherwise
};

// The year a year answer names, counted from 1900 as TradeDate::parts counts the years of
// the dates: 0 to 70 are 2000 to 2070 (100 to 170), as a date's two digits are; 71 to 1900
// stand as they are; a larger answer counts from 1900 (1987 gives 87, 2024 gives 124).
// Nothing for a negative answer, nor for one that reduces to 70 or less (1901 to 1970).
std::optional<std::int16_t> year_of_answer(std::int16_t answer);

}  // namespace lotwright
