// How an export writes its dates, and the dates read by it: %Y (four digits) or %y (two),
// %m and %d (one or two digits each), %b or %B (the month by its name, short or full, in
// English and in the abbreviations of the languages brokers write) and other characters as
// they stand, %% for a percent sign. A time may follow the date (2024-01-16T10:30:00Z,
// "2024-01-16, 10:30:00", 01/16/2024 10:30 AM), and is kept to order the trades of one day;
// "07/15/2024 as of 07/12/2024" is a trade of the day after "as of". A transaction file holds
// two-digit years, so only the years 1971 to 2070 can be imported (calendar_day.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "import/calendar_day.h"

namespace lotwright::importer {

struct DateReading {
  std::optional<CalendarDay> day;
  std::optional<std::int32_t> time;  // milliseconds after midnight, when a time follows
  std::string problem;               // why there is no day, in words that follow the date's text
};

// A time of day alone, as a column of its own writes it: "10:30", "10:30:00.123", "3:05 PM".
std::optional<std::int32_t> read_time_of_day(std::string_view text);

class DateFormat {
 public:
  // %Y-%m-%d.
  DateFormat();
  // The format, or nothing with `problem` set when it is not one: a directive other than
  // %Y %y %m %d %b %B %%, or not each of a year, a month and a day exactly once.
  static std::optional<DateFormat> parse(std::string_view format, std::string& problem);

  const std::string& text() const { return text_; }
  DateReading read(std::string_view date) const;

  friend bool operator==(const DateFormat&, const DateFormat&) = default;

 private:
  explicit DateFormat(std::string_view text) : text_(text) {}
  // The date at the start of `text`, and where it ends; nothing when it is not written so.
  std::optional<CalendarDay> read_date(std::string_view text, std::size_t& end) const;
  std::string text_;
};

}  // namespace lotwright::importer
