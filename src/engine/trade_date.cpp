#include "engine/trade_date.h"

#include <algorithm>
#include <cstddef>

#include "support/numbers/number_text.h"
#include "support/numbers/rounding.h"

namespace lotwright {
namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

int date_part(std::string_view date, std::size_t start) {
  // A date shorter than six characters simply has empty parts.
  const std::string_view part = date.substr(std::min(start, date.size()), 2);
  // Two digits are read as the number they write, exactly, which is what the conversion
  // gives them.
  if (part.size() == 2 && is_digit(part[0]) && is_digit(part[1])) {
    return (part[0] - '0') * 10 + (part[1] - '0');
  }
  return round_to_int16(parse_number(part));
}

}  // namespace

DateParts converted_date_parts(std::string_view date) {
  DateParts parts;
  parts.year = date_part(date, 0) + (century_of(date) - 1900);
  parts.month = date_part(date, 2);
  parts.day = date_part(date, 4);
  return parts;
}

}  // namespace lotwright
