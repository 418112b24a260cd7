/*
 * Checks that the text of a date format becomes a DateFormat, that its read turns a broker's date
 * into a day and keeps a time written after it, and that anything unreadable comes back as a
 * problem text and no day. The tests run over tables: format_of parses each format, read gives a
 * DateReading, and the day is compared as the six digits a transaction file holds.
 */
#include "import/date_format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace lotwright::importer {
namespace {

// A format that does not parse fails the calling test without ending it; the default format is
// handed back so that the caller still has one to read with.
DateFormat format_of(const std::string& text) {
  std::string problem;
  const auto format = DateFormat::parse(text, problem);
  EXPECT_TRUE(format.has_value()) << text << ": " << problem;
  return format.value_or(DateFormat());
}

TEST(DateFormatTest, DatesAreReadAsTheFormatWritesThem) {
  // With two-digit years 1970 and 2070 would look alike here. The next test settles it: 1970-12-31
  // is refused, so 701231 is 2070.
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
      // Month names, short or whole, in any case and in the exports' languages.
      {"%d %b %Y", "15 Mar 2024", "240315"},
      {"%b %d, %Y", "Mar 15, 2024", "240315"},
      {"%B %d, %Y", "September 5, 2024", "240905"},
      {"%d-%b-%Y", "16-jan-2025", "250116"},
      {"%d-%b-%y", "02-Okt-24", "241002"},
      {"%d %b %Y", "5 Sept. 2024", "240905"},
      // A time after the date, in the forms brokers write, is no part of the day.
      {"%Y-%m-%d", "2024-01-16, 10:30:00", "240116"},
      {"%Y-%m-%d", "2024-01-16T10:30:00Z", "240116"},
      {"%Y-%m-%d", "2019-12-02T08:23:08.459586Z", "191202"},
      {"%Y-%m-%d", "2023-12-18 14:30:03.613", "231218"},
      {"%m/%d/%Y", "01/16/2024 10:30 AM", "240116"},
      {"%d.%m.%Y", "12.04.2024 13:01:45", "240412"},
      {"%Y%m%d", "20230120;093000", "230120"},
      {"%Y-%m-%d", "2024-01-16T10:30:00+01:00", "240116"},
      {"%m/%d/%Y", "01/16/2024 3:05:00 PM EST", "240116"},
      // The day after "as of" is the trade's.
      {"%m/%d/%Y", "07/15/2024 as of 07/12/2024", "240712"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format + " " + c.date);
    const DateReading read = format_of(c.format).read(c.date);
    // Asserted because the day is dereferenced next; the first date refused ends the test and
    // leaves the later cases unrun.
    ASSERT_TRUE(read.day.has_value()) << read.problem;
    EXPECT_EQ(transaction_date_text(*read.day), c.yymmdd);
  }
  // The time test at the end reads with DateFormat() and so depends on this default.
  EXPECT_EQ(DateFormat().text(), "%Y-%m-%d");
}

TEST(DateFormatTest, DatesThatAreNotWrittenSoOrNoDayOrOutOfTheYearsAreRefused) {
  struct Case {
    std::string format;
    std::string date;
    std::string problem;
  };
  // The range is a hundred years long, so that two digits name one year: 70 is 2070, 71 is 1971.
  const std::string outside =
      "lies outside the years 1971 to 2070 that a transaction file can hold";
  // For dates of the right shape whose numbers name no day: 1900 divides by 100 but not by 400, so
  // it has no 29 February.
  const std::string no_day = "is not a day of the calendar";
  // Each text is the end of a sentence, before which the conversion puts the date it read.
  const Case cases[] = {
      {"%Y-%m-%d", "03/15/2024", "is not written as %Y-%m-%d"},
      {"%Y-%m-%d", "2024-03-15 10:61", "is not written as %Y-%m-%d"},
      {"%Y-%m-%d", "2024-03-15 noon", "is not written as %Y-%m-%d"},
      {"%Y-%m-%d", "2024-03-15 13:00 PM", "is not written as %Y-%m-%d"},
      {"%m/%d/%Y", "07/15/2024 as of 7/12", "is not written as %m/%d/%Y"},
      {"%d %b %Y", "15 Marz 2024", "is not written as %d %b %Y"},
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
  // The three month directives count as one part, as do the two of the year, so %b beside %m is a
  // second month.
  const std::string each_once =
      "it needs a year (%Y or %y), a month (%m, %b or %B) and %d, each once";
  const Case cases[] = {
      {"%m/%d", each_once},
      {"%Y-%m-%d %Y", each_once},
      {"%Y-%y-%m-%d", each_once},
      {"", each_once},
      {"%Y-%m-%d %H", "%H is not one of %Y %y %m %d %b %B %%"},
      {"%b %m %d %Y", each_once},
      {"%Y-%m-%d%", "a lone % ends it"},
  };
  for (const Case& c : cases) {
    // Declared anew for each case, so that a text left by the case before cannot pass for this
    // one's.
    std::string problem;
    EXPECT_FALSE(DateFormat::parse(c.format, problem).has_value()) << c.format;
    EXPECT_EQ(problem, c.problem) << c.format;
  }
}

// The times that order a day's trades: milliseconds after midnight.
TEST(DateFormatTest, TheTimeAfterADateIsKept) {
  // 10:30:00 is (10 x 3600 + 30 x 60) x 1000 = 37,800,000. The hour 12 is the one that AM and PM
  // treat specially: 12:05 AM is 5 minutes after midnight, 300,000.
  const struct {
    std::string text;
    std::optional<std::int32_t> time;
  } cases[] = {
      {"2024-01-16, 10:30:00", 37'800'000}, {"2024-01-16T10:30:00.250Z", 37'800'250},
      {"2024-01-16 12:05 AM", 300'000},     {"2024-01-16 12:05 PM", 43'500'000},
      {"20240116;093000", std::nullopt},  // not ISO's form
      {"2024-01-16", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DateFormat().read(c.text).time, c.time) << c.text;
  }
  // Read by itself a time may lack its colons: 093000 is 9.5 hours, 34,200,000, though the same
  // digits after a date and a semicolon give no time above. An hour of 25 is refused, not wrapped
  // round to 1.
  EXPECT_EQ(read_time_of_day("09:30"), 34'200'000);
  EXPECT_EQ(read_time_of_day("093000"), 34'200'000);
  EXPECT_EQ(read_time_of_day("25:00"), std::nullopt);
}

}  // namespace
}  // namespace lotwright::importer
