/*
 * Turns a typed year into years counted from 1900, or nothing when it cannot be used.
 */
#include "engine/year_limit.h"

#include "engine/trade_date.h"

namespace lotwright {

std::optional<std::int16_t> year_of_answer(std::int16_t answer) {
  if (answer < 0) return std::nullopt;
  if (answer <= last_year_of_2000s) return static_cast<std::int16_t>(answer + 100);
  const int year = answer > 1900 ? answer - 1900 : answer;
  // 1970 reduces to 70 and is refused; 1971 gives 71.
  if (year <= last_year_of_2000s) return std::nullopt;
  return static_cast<std::int16_t>(year);
}

}  // namespace lotwright
