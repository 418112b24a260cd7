#include "engine/year_selection.h"

#include <cstdint>
#include <optional>
#include <string>

#include "engine/dialogue_conventions.h"
#include "support/console/value_answers.h"

namespace lotwright {

YearLimit ask_year_limit(Console& console) {
  YearLimit limit;
  while (limit.answer.empty()) {
    console.move_cursor(5, 1);
    const std::string answer = ask_text(
        console, "Do you want limit computation of gains to a particular year", QuestionMark::yes);
    limit.answer = answer.substr(0, 1);
    if (limit.answer == "y") limit.answer = "Y";
    if (limit.answer.empty()) sound_warning_tone(console);
  }

  limit.year = 0;
  if (limit.answer != "Y") return limit;
  for (;;) {
    console.move_cursor(6, 1);
    // An empty answer names no year: it is refused, not taken as 2000.
    const std::optional<std::int16_t> answer =
        ask_integer(console, "Please enter year for computation of gains: ", QuestionMark::no);
    if (const auto year = answer ? year_of_answer(*answer) : std::nullopt) {
      limit.year = *year;
      return limit;
    }
    sound_warning_tone(console);
  }
}

RowRange select_year_range(const TermTable& table, const YearLimit& limit) {
  const int count = static_cast<int>(table.rows.size());
  RowRange range{1, count};
  if (count == 0 || limit.answer != "Y") return range;

  // Rows are in the order of their sale dates, so the chosen year is one run of rows; the
  // years of the dates run on across 1999-2000 (99, 100, 101).
  const auto year_of = [&table](int row) { return table.rows[row - 1].sold.parts().year; };
  range.first = 0;
  for (int row = 1; row <= range.last; ++row) {
    if (year_of(row) == limit.year) {
      range.first = row;
      break;
    }
  }
  if (range.first == 0) return range;
  for (int row = range.first + 1; row <= range.last; ++row) {
    if (year_of(row) > limit.year) {
      range.last = row - 1;
      break;
    }
  }
  return range;
}

}  // namespace lotwright
