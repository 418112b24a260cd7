// How an export writes its dates, and the dates read by it: %Y (four digits) or %y (two),
// %m and %d (one or two digits each) and other characters as they stand, %% for a percent
// sign. The default is ISO's %Y-%m-%d. A transaction file holds two-digit years, so only
// the years 1971 to 2070 can be imported: 00 to 70 stand for 2000 to 2070, 71 to 99 for
// 1971 to 1999, as for the program that reads the file.
#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>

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

struct DateReading {
  std::optional<CalendarDay> day;
  std::string problem;  // why there is none, in words that follow the date's text
};

class DateFormat {
 public:
  // %Y-%m-%d.
  DateFormat();
  // The format, or nothing with `problem` set when it is not one: a directive other than
  // %Y %y %m %d %%, or not each of a year, %m and %d exactly once.
  static std::optional<DateFormat> parse(std::string_view format, std::string& problem);

  const std::string& text() const { return text_; }
  DateReading read(std::string_view date) const;

 private:
  explicit DateFormat(std::string_view text) : text_(text) {}
  std::string text_;
};

}  // namespace lotwright::importer
