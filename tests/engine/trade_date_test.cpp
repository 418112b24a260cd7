// Trade dates: the century of a date, the order of dates, and their cutting into parts.
#include "engine/trade_date.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "support/numbers/number_text.h"
#include "support/run_failure.h"

namespace lotwright {
namespace {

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
      {"0", 1900},
      {"", 1900},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.date);
    EXPECT_EQ(century_of(c.date), c.century);
  }
}

TEST(TradeDate, DatesSortByCenturyThenAsText) {
  // Each below the next.
  const std::vector<std::uint64_t> ascending = {
      date_order_key(" 50101"),     // a blank sorts below the digits
      six_character_key("000000"),  // the reader's first last date, "000000" of the 1900s
      date_order_key("710101"),
      date_order_key("870301"),
      date_order_key("991231"),
      date_order_key("A00101"),  // a letter above the digits, but of the 1900s
      date_order_key("\xE9"
                     "00101"),  // by unsigned character codes
      date_order_key("\xFF\xFF\xFF\xFF\xFF\xFF"),
      date_order_key("000000"),
      date_order_key("000105"),
      date_order_key("050101"),
      date_order_key("701231"),
  };
  for (std::size_t i = 0; i + 1 < ascending.size(); ++i) {
    EXPECT_LT(ascending[i], ascending[i + 1]) << i;
  }
  EXPECT_EQ(date_order_key("000105"), date_order_key("000105"));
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
  for (int i = 0; i < 20000; ++i) {
    const std::string a = random_date(), b = random_date();
    const auto order = [](const std::string& date) {
      return std::pair(century_of(date), std::string_view(date));
    };
    ASSERT_EQ(date_order_key(a) < date_order_key(b), order(a) < order(b))
        << "«" << a << "» and «" << b << "»";
    ASSERT_EQ(date_order_key(a) == date_order_key(b), a == b) << "«" << a << "» and «" << b << "»";
  }
}

TEST(DateParts, CutsTwoCharactersEach) {
  struct Case {
    const char* date;
    DateParts parts;
  };
  const Case cases[] = {
      {"870301", {87, 3, 1}},
      {" 1 1 1", {1, 1, 1}},  // blanks are ignored
      {"1 1 1 ", {1, 1, 1}},
      {".5.6-1", {0, 1, -1}},  // .5 rounds to the even 0, .6 to 1
      {"AB0101", {0, 1, 1}},   // no number reads as 0
      {"8x0101", {8, 1, 1}},   // the number ends where it cannot go on
      {"1%0101", {1, 1, 1}},   // an integer type suffix is taken
      {"", {0, 0, 0}},
      // A year of the 2000s is 100 plus its two digits; every other year is as read.
      {"050101", {105, 1, 1}},
      {"000229", {100, 2, 29}},
      {"701231", {170, 12, 31}},
      {"710101", {71, 1, 1}},
      {"991231", {99, 12, 31}},
      {" 50101", {5, 1, 1}},
      {"0 0101", {0, 1, 1}},
      {"+50101", {5, 1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.date);
    const DateParts parts = date_parts(c.date);
    EXPECT_EQ(parts.year, c.parts.year);
    EXPECT_EQ(parts.month, c.parts.month);
    EXPECT_EQ(parts.day, c.parts.day);
  }
}

TEST(DateParts, APartThatCannotBeConvertedFails) {
  // A "%" with no digit before it, in each of the three parts.
  for (const char* date : {"% 0301", "87%%01", "8703 %", "05%%01"}) {
    SCOPED_TRACE(date);
    try {
      date_parts(date);
      ADD_FAILURE() << "no failure";
    } catch (const RunFailure& failure) {
      EXPECT_EQ(failure.message(), "Type mismatch");
    }
  }
}

// Every part of two characters, digits or not, is the conversion of its text rounded to an
// integer, or fails as that does: month and day as they are, the year with its century.
TEST(DateParts, EveryTwoCharacterPartIsItsConvertedNumber) {
  for (int first = 0; first < 256; ++first) {
    for (int second = 0; second < 256; ++second) {
      const std::string part{static_cast<char>(first), static_cast<char>(second)};
      const std::string date = part + part + part;
      std::optional<int> expected;
      try {
        expected = round_to_int16(parse_number(part));
      } catch (const RunFailure&) {
      }
      if (!expected) {
        EXPECT_THROW(date_parts(date), RunFailure) << first << " " << second;
        continue;
      }
      const DateParts parts = date_parts(date);
      ASSERT_EQ(parts.month, *expected) << first << " " << second;
      ASSERT_EQ(parts.day, *expected) << first << " " << second;
      ASSERT_EQ(parts.year, *expected + century_of(date) - 1900) << first << " " << second;
    }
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
      const DateParts parts = date_parts(date);
      ASSERT_EQ(parts.year, converted(pair(year)) + century_of(date) - 1900) << date;
      ASSERT_EQ(parts.month, converted(pair(month))) << date;
      ASSERT_EQ(parts.day, converted(pair(day))) << date;
      // The same as the conversion of the parts one by one gives.
      const DateParts by_conversion = converted_date_parts(date);
      ASSERT_EQ(parts.year, by_conversion.year) << date;
      ASSERT_EQ(parts.month, by_conversion.month) << date;
      ASSERT_EQ(parts.day, by_conversion.day) << date;
    }
  }
}

}  // namespace
}  // namespace lotwright
