// Trade dates: the six characters a date keeps, its century, which dates name a day, the
// order of dates, and their cutting into parts.
#include "engine/trade_date.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "support/numbers/number_text.h"

namespace lotwright {
namespace {

using namespace std::string_view_literals;

TEST(TradeDate, KeepsSixCharactersExactlyAsGiven) {
  for (const std::string_view text : {"860115"sv, " 60115"sv, "8601\0\0"sv, "\xff\xfe-+.e"sv}) {
    SCOPED_TRACE(std::string(text));
    const TradeDate date(text);
    EXPECT_EQ(date.text(), text);
    EXPECT_EQ(date, TradeDate(std::string(text)));
  }
  EXPECT_EQ(TradeDate("8601151"sv).text(), "860115");  // a longer text keeps its first six
}

// No line gives a date of fewer characters, but a value made of one still has six to read.
TEST(TradeDate, AShorterTextIsFilledOutWithBlanks) {
  EXPECT_EQ(TradeDate().text(), "      ");
  EXPECT_EQ(TradeDate(""sv).text(), "      ");
  EXPECT_EQ(TradeDate("8"sv).text(), "8     ");
  EXPECT_EQ(TradeDate("86011"sv).text(), "86011 ");
  EXPECT_EQ(TradeDate(""sv), TradeDate());
}

// Equal values are equal texts: the byte of the century and the one past it never make two
// dates equal that differ, nor two equal ones differ.
TEST(TradeDate, DatesAreEqualExactlyWhenTheirTextsAre) {
  const std::string_view texts[] = {"      "sv, "\0\0\0\0\0\0"sv, "8601  "sv, "8601\0\0"sv,
                                    "860115"sv, "860116"sv,       "050115"sv, "96011 "sv};
  for (const std::string_view a : texts) {
    for (const std::string_view b : texts) {
      EXPECT_EQ(TradeDate(a) == TradeDate(b), a == b) << std::string(a) << " " << std::string(b);
    }
  }
  TradeDate reused("050115");
  reused = TradeDate("860115");
  EXPECT_EQ(reused, TradeDate("860115"));
  EXPECT_EQ(reused.century(), 1900);
}

TEST(TradeDate, TheYears00To70AreOfThe2000s) {
  struct Case {
    const char* date;
    int century;
  };
  const Case cases[] = {
      {"000101", 2000},
      {"050101", 2000},
      {"700101", 2000},
      {"701231", 2000},
      {"710101", 1900},
      {"870301", 1900},
      {"991231", 1900},
      // A year that is not two digits stays of the 1900s.
      {" 50101", 1900},
      {"0 0101", 1900},
      {"+50101", 1900},
      {"-50101", 1900},
      {"A00101", 1900},
      {"0A0101", 1900},
      {"0", 1900},  // a shorter text: filled out with blanks
      {"", 1900},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.date);
    EXPECT_EQ(TradeDate(c.date).century(), c.century);
  }
}

TEST(TradeDate, ACalendarDateIsSixDigitsThatNameADay) {
  struct Case {
    const char* date;
    bool calendar_date;
  };
  const Case cases[] = {
      {"870301", true},
      {"871231", true},
      {"870131", true},
      {"870430", true},
      {"870228", true},
      {"870229", false},  // 1987 is no leap year
      {"880229", true},
      {"000229", true},  // 2000: a leap year, as every fourth hundred is
      {"240229", true},
      {"010229", false},
      {"680229", true},   // 2068
      {"700229", false},  // 2070
      {"720229", true},   // 1972
      {"870230", false},
      {"861345", false},  // month 13
      {"870001", false},  // month 00
      {"870100", false},  // day 00
      {"870132", false},
      {"870431", false},
      {"870631", false},
      {"870931", false},
      {"871131", false},
      {"000000", false},
      {" 70301", false},  // a blank is no digit
      {"8703 1", false},
      {"+00101", false},  // nor is a sign
      {"-00101", false},
      {"A70301", false},
      {"\xE9"
       "70301",
       false},
      {"87031", false},  // five characters
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.date);
    EXPECT_EQ(TradeDate(c.date).is_calendar_date(), c.calendar_date);
  }
}

// Every six digits, against the calendar of the standard library, in the year of each
// date's century.
TEST(TradeDate, EverySixDigitDateIsCheckedAsTheCalendarHasIt) {
  for (int n = 0; n < 1'000'000; ++n) {
    char date[7];
    std::snprintf(date, sizeof date, "%06d", n);
    const int year = TradeDate(date).century() + n / 10000;
    const std::chrono::year_month_day day{std::chrono::year{year},
                                          std::chrono::month{static_cast<unsigned>(n / 100 % 100)},
                                          std::chrono::day{static_cast<unsigned>(n % 100)}};
    ASSERT_EQ(TradeDate(date).is_calendar_date(), day.ok()) << date;
  }
}

TEST(TradeDate, DatesSortByCenturyThenAsText) {
  // Each below the next.
  const auto key = [](std::string_view date) { return TradeDate(date).order_key(); };
  const std::vector<std::uint64_t> ascending = {
      0,              // the reading's first last date
      key(" 50101"),  // a blank sorts below the digits
      key("710101"),
      key("870301"),
      key("991231"),
      key("A00101"),  // a letter above the digits, but of the 1900s
      key("\xE9"
          "00101"),  // by unsigned character codes
      key("\xFF\xFF\xFF\xFF\xFF\xFF"),
      key("000000"),
      key("000105"),
      key("050101"),
      key("701231"),
  };
  for (std::size_t i = 0; i + 1 < ascending.size(); ++i) {
    EXPECT_LT(ascending[i], ascending[i + 1]) << i;
  }
  EXPECT_EQ(key("000105"), key("000105"));
}

// The key orders every date of six characters as its century and then its text do.
TEST(TradeDate, TheKeyOrdersAsTheCenturyAndTheText) {
  constexpr std::string_view characters = "0000111222555677789 A\xE9\x01\xFF";
  std::mt19937 random(29);
  const auto random_date = [&] {
    std::string date(6, ' ');
    for (char& c : date) c = characters[random() % characters.size()];
    return date;
  };
  // The 2000s: two digits of 00 to 70 first.
  const auto order = [](const std::string& date) {
    const bool digits = date[0] >= '0' && date[0] <= '9' && date[1] >= '0' && date[1] <= '9';
    const bool of_the_2000s = digits && (date[0] - '0') * 10 + (date[1] - '0') <= 70;
    return std::pair(of_the_2000s, std::string_view(date));
  };
  const auto key = [](const std::string& date) { return TradeDate(date).order_key(); };
  for (int i = 0; i < 20000; ++i) {
    const std::string a = random_date(), b = random_date();
    ASSERT_EQ(key(a) < key(b), order(a) < order(b)) << "«" << a << "» and «" << b << "»";
    ASSERT_EQ(key(a) == key(b), a == b) << "«" << a << "» and «" << b << "»";
  }
}

TEST(DateParts, CutsTwoDigitsEach) {
  struct Case {
    const char* date;
    DateParts parts;
  };
  const Case cases[] = {
      {"870301", {87, 3, 1}},
      // A year of the 2000s is 100 plus its two digits; every other year is as read.
      {"050101", {105, 1, 1}},
      {"000229", {100, 2, 29}},
      {"701231", {170, 12, 31}},
      {"710101", {71, 1, 1}},
      {"991231", {99, 12, 31}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.date);
    const DateParts parts = TradeDate(c.date).parts();
    EXPECT_EQ(parts.year, c.parts.year);
    EXPECT_EQ(parts.month, c.parts.month);
    EXPECT_EQ(parts.day, c.parts.day);
  }
}

// Six digits, each pair its own: the year, month and day are the conversions of their own
// two characters, wherever they stand.
TEST(DateParts, EverySixDigitDateIsItsPartsConverted) {
  const auto converted = [](const std::string& two) {
    return static_cast<int>(round_to_int16(parse_number(two)));
  };
  const auto pair = [](int n) { return std::string{char('0' + n / 10), char('0' + n % 10)}; };
  for (int year = 0; year < 100; ++year) {
    for (int month = 0; month < 100; ++month) {
      const int day = (year * 7 + month * 3) % 100;
      const std::string date = pair(year) + pair(month) + pair(day);
      const DateParts parts = TradeDate(date).parts();
      ASSERT_EQ(parts.year, converted(pair(year)) + (year <= 70 ? 100 : 0)) << date;
      ASSERT_EQ(parts.month, converted(pair(month))) << date;
      ASSERT_EQ(parts.day, converted(pair(day))) << date;
    }
  }
}

}  // namespace
}  // namespace lotwright
