/*
 * Checks how values become the fixed columns of a transaction line. number_text_for writes a
 * decimal without losing a digit or gives nothing, while price_for_column may first round a
 * fraction to what the column can show. description_column cuts or fills a text to its width, and
 * transaction_line puts the finished columns together.
 */
#include "import/transaction_columns.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace lotwright::importer {
namespace {

TEST(TransactionColumnsTest, NumbersKeepEveryDigitOrDoNotFit) {
  struct Case {
    ExactDecimal value;
    std::size_t width;
    int min_decimals;
    std::optional<std::string> text;
  };
  // The added zeros are given up before the number is: -1000000.00 needs 11 characters, so a width
  // of 10 gets -1000000. With -1000000.01 the decimals carry value, so there is no text at all.
  const Case cases[] = {
      {make_decimal(false, 500, 0), 10, 2, "500.00"},
      {make_decimal(true, 96, 1), 10, 2, "-9.60"},
      {make_decimal(true, 99999999, 2), 10, 2, "-999999.99"},
      {make_decimal(false, 9999999999, 0), 10, 2, "9999999999"},  // no room for cents: none
      {make_decimal(true, 1000000, 0), 10, 2, "-1000000"},
      {make_decimal(true, 100000000, 2), 10, 2, "-1000000"},  // -1000000.00 would be 11
      {make_decimal(true, 100000001, 2), 10, 2, std::nullopt},
      {make_decimal(false, 12125, 3), 10, 2, "12.125"},
      {make_decimal(true, 12345678, 0), 9, 0, "-12345678"},
      {make_decimal(true, 123456789, 0), 9, 0, std::nullopt},
      {make_decimal(false, 1234567, 3), 9, 0, "1234.567"},
      {make_decimal(true, 1234567, 3), 9, 0, "-1234.567"},
      {make_decimal(true, 12345678, 3), 9, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto text = number_text_for(c.value, c.width, c.min_decimals);
    EXPECT_EQ(text, c.text) << decimal_text(c.value);
  }
}

TEST(TransactionColumnsTest, APriceIsExactWhereItFitsAndRoundedToTheColumnWhereNot) {
  struct Case {
    Fraction price;
    std::optional<std::string> column;
  };
  // The decimals left depend on the whole part. With 10 characters, 50/3 spends three on "16." and
  // keeps 7 decimals, while 2/3 spends two on "0." and keeps 8. Rounding can also lengthen a
  // number: 9999999999.67 becomes 10000000000, which no longer fits.
  const Case cases[] = {
      {{25, 2}, "12.50"},
      {{97, 8}, "12.125"},
      {{50, 3}, "16.6666667"},  // 16.666..., to the 7 decimals left after "16."
      {{2, 3}, "0.66666667"},
      {{200, 3}, "66.6666667"},
      {{1, 3000}, "0.00033333"},
      {{9999999998, 1}, "9999999998"},   // no room for the cents
      {{29999999999, 3}, std::nullopt},  // 9999999999.67 rounds to 11 digits
      {{99999999999, 1}, std::nullopt},
      {{123456789012345, 10000000}, "12345678.9"},  // 12345678.9012345
  };
  for (const Case& c : cases) {
    const auto price = price_for_column(c.price);
    // A price that cannot be rounded to fit and one whose text does not fit both end up as nullopt
    // here.
    const std::optional<std::string> column =
        price ? number_text_for(*price, price_width, money_decimals) : std::nullopt;
    EXPECT_EQ(column, c.column) << fraction_text(c.price);
  }
}

TEST(TransactionColumnsTest, DescriptionsAreCutOrFilledToTheirColumn) {
  struct Case {
    std::string description;
    std::string column;
  };
  // The width of 21 counts bytes, not letters. Twenty digits and a two-byte character make 22, so
  // the character is dropped whole and one blank fills its place; after 19 digits a three-byte one
  // leaves two blanks. A control character turns into one blank, so \r\n gives two.
  const Case cases[] = {
      {"BOUGHT 100 ACME", "BOUGHT 100 ACME      "},
      {"", "                     "},
      {"Bought 100 Cormorant Inc. common", "Bought 100 Cormorant "},
      {"two\r\nlines\tand\x1a", "two  lines and       "},  // no line end, tab or end of file
      // The cut gives way before a UTF-8 character it would split.
      {"Caf\xC3\xA9 au lait and more", "Caf\xC3\xA9 au lait and mor"},
      {"12345678901234567890\xC3\xA9", "12345678901234567890 "},
      {"1234567890123456789\xE2\x82\xAC", "1234567890123456789  "},
  };
  for (const Case& c : cases) {
    const std::string column = description_column(c.description);
    EXPECT_EQ(column, c.column) << c.description;
    EXPECT_EQ(column.size(), description_width);
  }
}

TEST(TransactionColumnsTest, ALineHasTheColumnsOfTheTransactionFile) {
  const std::string line = transaction_line("860115", "BOUGHT 100 ACME", "500.00", "5.00", "100");
  // The numbers are aligned to the right and end at characters 39, 50 and 60, and the text starts
  // at character 8.
  EXPECT_EQ(line, "860115 BOUGHT 100 ACME           500.00       5.00       100");
  EXPECT_EQ(line.size(), guide_line.size());
  EXPECT_EQ(transaction_line("870301", "SOLD 120 ACME", "-960.00", "8.00", "-120"),
            "870301 SOLD 120 ACME            -960.00       8.00      -120");
}

}  // namespace
}  // namespace lotwright::importer
