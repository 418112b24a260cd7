/*
 * Checks a date pattern once, then reads dates by walking pattern and text side by side, with a
 * position in each. DateFormat::parse lets through only patterns in which every % is followed by a
 * known directive, and read leans on that when it looks one character past a %. A date that fits
 * the pattern is tested against the calendar first and the range of years last; the month must be
 * known to be valid before its length is looked up.
 */
#include "import/date_format.h"

#include <cstdio>

namespace lotwright::importer {
namespace {

constexpr std::string_view iso_format = "%Y-%m-%d";
constexpr int window_century_turn = 70;  // two-digit years up to it are 20xx

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

bool is_leap_year(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// month must be 1 to 12, since it indexes the table; read tests it before calling.
int days_in_month(int year, int month) {
  constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && is_leap_year(year) ? 29 : days[month - 1];
}

// Reads `least` to `most` digits at `position`, as many as stand there.
std::optional<int> digits_at(std::string_view text, std::size_t& position, std::size_t least,
                             std::size_t most) {
  int value = 0;
  std::size_t count = 0;
  // Takes as many digits as it may and never gives one back: under %m%d, "111" is month 11 and day
  // 1, not month 1 and day 11.
  while (count < most && position < text.size() && is_digit(text[position])) {
    value = value * 10 + (text[position] - '0');
    ++position;
    ++count;
  }
  if (count < least) return std::nullopt;
  return value;
}

}  // namespace

std::string transaction_date_text(const CalendarDay& day) {
  char text[8];
  // 5 March 2026 becomes "260305". The century is lost here, which is harmless only for years that
  // read has limited to a span of one hundred.
  std::snprintf(text, sizeof text, "%02d%02d%02d", day.year % 100, day.month, day.day);
  return text;
}

DateFormat::DateFormat() : text_(iso_format) {}

std::optional<DateFormat> DateFormat::parse(std::string_view format, std::string& problem) {
  int years = 0, months = 0, days = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    if (i + 1 == format.size()) {
      problem = "a lone % ends it";
      return std::nullopt;
    }
    // Stepping onto the directive's letter here keeps the second % of %% from being taken for the
    // start of another directive.
    switch (format[++i]) {
      case 'Y':
      case 'y':
        ++years;
        break;
      case 'm':
        ++months;
        break;
      case 'd':
        ++days;
        break;
      case '%':
        break;
      default:
        problem = "%" + std::string(1, format[i]) + " is not one of %Y %y %m %d %%";
        return std::nullopt;
    }
  }
  if (years != 1 || months != 1 || days != 1) {
    problem = "it needs a year (%Y or %y), %m and %d, each once";
    return std::nullopt;
  }
  return DateFormat(format);
}

DateReading DateFormat::read(std::string_view date) const {
  const std::string_view format = text_;
  CalendarDay day;
  std::size_t position = 0;
  bool matches = true;
  for (std::size_t i = 0; i < format.size() && matches; ++i) {
    if (format[i] != '%' || format[i + 1] == '%') {
      if (format[i] == '%') ++i;  // %% stands for one %
      matches = position < date.size() && date[position] == format[i];
      ++position;
      continue;
    }
    std::optional<int> value;
    switch (format[++i]) {
      case 'Y':
        value = digits_at(date, position, 4, 4);
        day.year = value.value_or(0);
        break;
      case 'y':
        value = digits_at(date, position, 2, 2);
        // 70 gives 2070 and 71 gives 1971, so a two-digit year cannot fall outside first_year to
        // last_year.
        if (value) day.year = *value + (*value <= window_century_turn ? 2000 : 1900);
        break;
      case 'm':
        value = digits_at(date, position, 1, 2);
        day.month = value.value_or(0);
        break;
      default:  // 'd'
        value = digits_at(date, position, 1, 2);
        day.day = value.value_or(0);
        break;
    }
    matches = value.has_value();
  }
  // Text left over after the pattern is a mismatch too, such as a time of day behind the date.
  if (!matches || position != date.size()) {
    return {std::nullopt, "is not written as " + text_};
  }
  if (day.month < 1 || day.month > 12 || day.day < 1 ||
      day.day > days_in_month(day.year, day.month)) {
    return {std::nullopt, "is not a day of the calendar"};
  }
  if (day.year < first_year || day.year > last_year) {
    return {std::nullopt, "lies outside the years 1971 to 2070 that a transaction file can hold"};
  }
  return {day, {}};
}

}  // namespace lotwright::importer
