/*
 * Checks how the text of a number field becomes an exact decimal and back. read_field_number()
 * gives either a value or a problem, depending on whether money or a count is expected and on
 * which decimal mark the export uses; decimal_mark_evidence() tells what a single text reveals of
 * that mark. The tests compare values through decimal_text(), whose own output and normalizing are
 * checked at the end.
 */
#include "import/field_number.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "import/exact_decimal.h"

namespace lotwright::importer {
namespace {

// Leading zeros and zeros after the last digit do not count towards the limit of 18 digits, so the
// long 0.1 is read, as are a whole number of 18 digits and a fraction of 18 decimals.
TEST(FieldNumberTest, TheFormsBrokersWriteAreReadExactly) {
  struct Case {
    std::string text;
    NumberKind kind;
    std::string value;  // decimal_text of the value read
  };
  // The currency signs are literals apart from their digits because a hex escape takes in as many
  // hex digits as follow it: "\xAC10" would be read as one escape.
  const Case cases[] = {
      {"1234.56", NumberKind::money, "1234.56"},
      {"  -960.00 ", NumberKind::money, "-960"},
      {"+5", NumberKind::count, "5"},
      {"1,234.56", NumberKind::money, "1234.56"},
      {"1,234,567", NumberKind::count, "1234567"},
      {"$1,234.50", NumberKind::money, "1234.5"},
      {"-$12.125", NumberKind::money, "-12.125"},
      {"$-12.125", NumberKind::money, "-12.125"},
      {"(1,234.56)", NumberKind::money, "-1234.56"},
      {"($5.00)", NumberKind::money, "-5"},
      {"(40)", NumberKind::count, "-40"},
      {"\xE2\x82\xAC"
       "10.10",
       NumberKind::money, "10.1"},  // euro
      {"\xC2\xA3"
       "3",
       NumberKind::money, "3"},  // pound
      {"\xC2\xA5"
       "1500",
       NumberKind::money, "1500"},  // yen
      {".5", NumberKind::count, "0.5"},
      {"5.", NumberKind::count, "5"},
      {"000.0500", NumberKind::count, "0.05"},
      {"-0", NumberKind::count, "0"},                            // no negative zero
      {"0.100000000000000000000000", NumberKind::count, "0.1"},  // zeros after the last digit
      {"123456789012345678", NumberKind::count, "123456789012345678"},
      {"0.000000000000000001", NumberKind::count, "0.000000000000000001"},
      // Exponents where a broker writes them, blanks and apostrophes between groups, and
      // currencies by their codes or after the digits.
      {"1.5E3", NumberKind::count, "1500"},
      {"1e-05", NumberKind::count, "0.00001"},
      {"-2.5e+2", NumberKind::money, "-250"},
      {"1 234", NumberKind::count, "1234"},
      {"1\xC2\xA0"
       "234.5",
       NumberKind::count, "1234.5"},  // a no-break space
      {"1'234'567.5", NumberKind::money, "1234567.5"},
      {"5$", NumberKind::money, "5"},
      {"USD 5", NumberKind::money, "5"},
      {"12.50 EUR", NumberKind::money, "12.5"},
      {"-GBP 3", NumberKind::money, "-3"},
      {"\xC2\xA3"
       "110.79",
       NumberKind::money, "110.79"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const FieldNumber read = read_field_number(c.text, c.kind);
    // ASSERT, since the next line dereferences the value, which a refused text does not have.
    ASSERT_TRUE(read.value.has_value()) << read.problem;
    EXPECT_EQ(decimal_text(*read.value), c.value);
  }
}

// A refusal has one of two reasons. 1E30 is well formed but too long, as are 19 digits on either
// side of the point; the other texts here are no numbers in the form expected.
TEST(FieldNumberTest, AmbiguousOrForeignFormsAreRefusedNotGuessed) {
  struct Case {
    std::string text;
    NumberKind kind;
    std::string problem;
  };
  const std::string not_a_number = "is not a number";
  const Case cases[] = {
      {"", NumberKind::money, not_a_number},
      {"-", NumberKind::money, not_a_number},
      {".", NumberKind::count, not_a_number},
      {"1.234,56", NumberKind::money, not_a_number},  // a decimal comma
      {"1,23", NumberKind::money, not_a_number},      // groups of three only
      {"1234,567", NumberKind::money, not_a_number},
      {",123", NumberKind::money, not_a_number},
      {"1,,234", NumberKind::money, not_a_number},
      {"1.2.3", NumberKind::count, not_a_number},
      {"12%", NumberKind::count, not_a_number},
      {"- 5", NumberKind::count, not_a_number},
      {"$5", NumberKind::count, not_a_number},  // no currency for shares
      {"5 USD", NumberKind::count, not_a_number},
      {"1.5E", NumberKind::count, not_a_number},
      {"1.5E3.2", NumberKind::count, not_a_number},
      {"1 23", NumberKind::count, not_a_number},
      {"1,234 567", NumberKind::count, not_a_number},  // one way of grouping in one number
      {"Usd 5", NumberKind::money, not_a_number},
      {"1E30", NumberKind::count, "has more digits than 18"},
      {"(-5)", NumberKind::money, not_a_number},
      {"-(5)", NumberKind::money, not_a_number},
      {"+-5", NumberKind::money, not_a_number},
      {"-$-5", NumberKind::money, not_a_number},
      {"(5", NumberKind::money, not_a_number},
      {"5-", NumberKind::money, not_a_number},
      {"1234567890123456789", NumberKind::count, "has more digits than 18"},
      {"0.0000000000000000001", NumberKind::count, "has more digits than 18"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const FieldNumber read = read_field_number(c.text, c.kind);
    // The text after << is evaluated only when the check fails, that is, when there is a value to
    // show; on a pass the empty optional is not dereferenced.
    EXPECT_FALSE(read.value.has_value()) << decimal_text(*read.value);
    EXPECT_EQ(read.problem, c.problem);
  }
}

// With a decimal comma the point groups the thousands, and the comma parts the decimals.
TEST(FieldNumberTest, ADecimalCommaIsReadWhereTheExportWritesOne) {
  // The same text can change its value with the mark: 1.000 is a thousand here but would be 1 with
  // a decimal point.
  const struct {
    std::string text;
    std::string value;
  } cases[] = {
      {"1.234,56", "1234.56"},   {"-27,80", "-27.8"},          {"0,052361", "0.052361"},
      {" 1 757,95 ", "1757.95"}, {"(0,10)", "-0.1"},           {"12,50 \xE2\x82\xAC", "12.5"},
      {"1.000", "1000"},         {"2.000.000,5", "2000000.5"}, {"-352,033838", "-352.033838"},
  };
  for (const auto& c : cases) {
    const FieldNumber read = read_field_number(c.text, NumberKind::money, DecimalMark::comma);
    ASSERT_TRUE(read.value.has_value()) << c.text << ": " << read.problem;
    EXPECT_EQ(decimal_text(*read.value), c.value) << c.text;
  }
  EXPECT_FALSE(read_field_number("1,234.56", NumberKind::money, DecimalMark::comma).value);
  // The point must part groups of three here, and 23 is only two digits.
  EXPECT_FALSE(read_field_number("1.23,4", NumberKind::money, DecimalMark::comma).value);
}

// What a number's form says of its decimal mark, for finding the export's.
TEST(FieldNumberTest, TheFormOfANumberTellsItsDecimalMarkOrNot) {
  // One mark before exactly three digits may group or part decimals, so 1,234 and 1.234 tell
  // nothing. A mark that repeats must be grouping, which leaves the other as the decimal mark:
  // 1.234.567 speaks for the comma. A group cannot follow a lone 0, so 0.123 speaks for the point.
  const struct {
    std::string text;
    MarkEvidence evidence;
  } cases[] = {
      {"100", MarkEvidence::none},        {"", MarkEvidence::none},
      {"2000.00", MarkEvidence::point},   {"1,234.56", MarkEvidence::point},
      {"1,234,567", MarkEvidence::point}, {"0.123", MarkEvidence::point},
      {"12,5", MarkEvidence::comma},      {"1.234,56", MarkEvidence::comma},
      {"1.234.567", MarkEvidence::comma}, {"0,052361", MarkEvidence::comma},
      {"1,234", MarkEvidence::either},    {"1.234", MarkEvidence::either},
      {"$12.125", MarkEvidence::either},  {"-1,234", MarkEvidence::either},
      {"1.5E3", MarkEvidence::point},     {"(27,80)", MarkEvidence::comma},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decimal_mark_evidence(c.text), c.evidence) << c.text;
  }
  // Dashes and n/a stand for no number, as blanks do, but a dash before a digit is a sign.
  for (const std::string empty : {"", "  ", "-", "--", "n/a"}) EXPECT_TRUE(is_empty_number(empty));
  EXPECT_FALSE(is_empty_number("-1"));
}

TEST(ExactDecimalTest, TextShowsTheValueWithTheDecimalsAskedFor) {
  struct Case {
    ExactDecimal value;
    int min_decimals;
    std::string text;
  };
  const Case cases[] = {
      {make_decimal(false, 123450, 2), 0, "1234.5"},  // normalized on making
      {make_decimal(false, 123450, 2), 2, "1234.50"},
      {make_decimal(true, 5, 3), 2, "-0.005"},
      {make_decimal(false, 5, 3), 0, "0.005"},
      {make_decimal(false, 100, 0), 2, "100.00"},
      {make_decimal(true, 0, 4), 2, "0.00"},  // zero is never negative
      {make_decimal(true, 7, 0), 0, "-7"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decimal_text(c.value, c.min_decimals), c.text);
  }
  // Zero has one form without a sign, so negating it must give an equal value; otherwise two zeros
  // could compare as different.
  EXPECT_EQ(negated(make_decimal(false, 0, 0)), make_decimal(false, 0, 0));
  EXPECT_EQ(negated(make_decimal(false, 5, 1)), make_decimal(true, 5, 1));
}

}  // namespace
}  // namespace lotwright::importer
