/*
 * Checks how a DateFormat is parsed from text and how it then reads dates. format_of turns a
 * format's text into a DateFormat, read gives either a day or the words of a problem, and
 * transaction_date_text turns the day back into six digits to compare. The three tables cover
 * dates that are read, dates that are refused and formats that are refused.
 */
#include "import/date_format.h"

#include <gtest/gtest.h>

#include <string>

namespace lotwright::importer {
namespace {

// A format that does not parse fails the test here with its problem, and the default format takes
// its place, so that the caller never dereferences an empty optional.
DateFormat format_of(const std::string& text) {
  std::string problem;
  const auto format = DateFormat::parse(text, problem);
  EXPECT_TRUE(format.has_value()) << text << ": " << problem;
  return format.value_or(DateFormat());
}

TEST(DateFormatTest, DatesAreReadAsTheFormatWritesThem) {
  struct Case {
    std::string format;
    std::string date;
    std::string yymmdd;
  };
  const Case cases[] = {
      {"%Y-%m-%d", "2024-03-15", "240315"},
      {"%Y-%m-%d", "1998-12-31", "981231"},
      {"%m/%d/%Y", "3/5/2024", "240305"},  // one digit or two
      {"%m/%d/%Y", "03/05/2024", "240305"},
      {"%d.%m.%Y", "29.02.2000", "000229"},  // 2000 is a leap year
      {"%d.%m.%Y", "29.02.2024", "240229"},
      {"%Y%m%d", "20240315", "240315"},
      {"%y-%m-%d", "70-12-31", "701231"},                   // 00 to 70: 2000 to 2070
      {"%y-%m-%d", "71-01-01", "710101"},                   // 71 to 99: 1971 to 1999
      {"%d.%m.%Y (100%%)", "15.03.2024 (100%)", "240315"},  // others stand as they are
      {"Trade: %Y-%m-%d", "Trade: 1971-01-01", "710101"},
      {"%Y-%m-%d", "2070-12-31", "701231"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format + " " + c.date);
    const DateReading read = format_of(c.format).read(c.date);
    ASSERT_TRUE(read.day.has_value()) << read.problem;
    // Two year digits are enough, since the years 1971 to 2070 are a hundred: 2070-12-31 and
    // 70-12-31 both give 701231, and 71 can mean only 1971.
    EXPECT_EQ(transaction_date_text(*read.day), c.yymmdd);
  }
  EXPECT_EQ(DateFormat().text(), "%Y-%m-%d");
}

TEST(DateFormatTest, DatesThatAreNotWrittenSoOrNoDayOrOutOfTheYearsAreRefused) {
  struct Case {
    std::string format;
    std::string date;
    std::string problem;
  };
  const std::string outside =
      "lies outside the years 1971 to 2070 that a transaction file can hold";
  const std::string no_day = "is not a day of the calendar";
  // The calendar is checked before the range of years: 1900-02-29 also lies before 1971, but is
  // refused as no day, 1900 being no leap year.
  const Case cases[] = {
      {"%Y-%m-%d", "03/15/2024", "is not written as %Y-%m-%d"},
      {"%Y-%m-%d", "2024-03-15 10:30", "is not written as %Y-%m-%d"},
      {"%Y-%m-%d", "24-03-15", "is not written as %Y-%m-%d"},
      {"%Y-%m-%d", "2024-003-15", "is not written as %Y-%m-%d"},
      {"%Y-%m-%d", "", "is not written as %Y-%m-%d"},
      {"%m/%d/%Y", "3/5/24", "is not written as %m/%d/%Y"},
      {"%Y-%m-%d", "2024-13-01", no_day},
      {"%Y-%m-%d", "2024-00-10", no_day},
      {"%Y-%m-%d", "2023-02-29", no_day},
      {"%Y-%m-%d", "1900-02-29", no_day},
      {"%Y-%m-%d", "2024-04-31", no_day},
      {"%Y-%m-%d", "2024-04-00", no_day},
      {"%Y-%m-%d", "1970-12-31", outside},
      {"%Y-%m-%d", "2071-01-01", outside},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format + " " + c.date);
    const DateReading read = format_of(c.format).read(c.date);
    EXPECT_FALSE(read.day.has_value());
    EXPECT_EQ(read.problem, c.problem);
  }
}

TEST(DateFormatTest, AFormatNeedsAYearAMonthAndADayOnceAndKnownDirectivesOnly) {
  struct Case {
    std::string format;
    std::string problem;
  };
  const std::string each_once = "it needs a year (%Y or %y), %m and %d, each once";
  // %Y and %y count as the same part, so both together are one year too many. The format with %H
  // has its year, month and day once each and still fails, for the unknown directive.
  const Case cases[] = {
      {"%m/%d", each_once},
      {"%Y-%m-%d %Y", each_once},
      {"%Y-%y-%m-%d", each_once},
      {"", each_once},
      {"%Y-%m-%d %H", "%H is not one of %Y %y %m %d %%"},
      {"%Y-%m-%d%", "a lone % ends it"},
  };
  for (const Case& c : cases) {
    std::string problem;
    EXPECT_FALSE(DateFormat::parse(c.format, problem).has_value()) << c.format;
    EXPECT_EQ(problem, c.problem) << c.format;
  }
}

}  // namespace
}  // namespace lotwright::importer
