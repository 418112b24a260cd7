#include "support/format/numeric_field.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "field_values.h"
#include "support/format/internal/template_scan.h"

namespace lotwright {
namespace {

std::string lay_out(std::string_view field_text, const DecimalForm& f, char letter = 'D') {
  std::string out;
  append_decimal_field(out, field_of(field_text), f, letter);
  return out;
}

struct LayoutCase {
  std::string_view field;
  DecimalForm value;
  std::string_view text;
  char letter = 'D';
};

TEST(NumericFieldTest, SetsTheNumberIntoTheField) {
  const LayoutCase cases[] = {
      {"#########.##", form("", "12345", 4), "     1234.50"},
      {"#######.###", form("-", "4", -2), "     -0.004"},
      {"#########.##", form("-", "4", -2), "       -0.00"},  // rounds to zero, keeps its minus
      {"#########.##", form("", "0", 0), "        0.00"},
      {"#########.##", form("", "5", 0), "        0.50"},
      {"#########.##", form("-", "5", 0), "       -0.50"},
      {"##########.##", form("-", "1", -12), "        -0.00"},
      {"#########.##", form("", "99999999999", 9), "999999999.99"},
      {"#######.###", form("-", "999999999", 6), "-999999.999"},
      {"#######.###", form("", "1", -3), "      0.000"},  // 0.0001: below the last decimal
      {"#######.###", form("", "5", -3), "      0.001"},  // 0.0005: the 5 rounds up
      {"####", form("", "1", 3), " 100"},                 // zeros past the digits
      {"####", form("", "5", 0), "   1"},                 // 0.5 without a point: 1
      {"####", form("", "4", 0), "   0"},
      {"#.", form("", "25", 1), "3."},
      {".##", form("", "5", 0), ".50"},
      {".##", form("-", "5", 0), "%-.50"},
      {".##", form("", "12", 2), "%12.00"},
      {"#", form("-", "1", -5), "-"},  // the minus takes the one position
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lay_out(c.field, c.value, c.letter), c.text)
        << c.field << " " << c.value.digit_text();
  }
}

TEST(NumericFieldTest, WritesANumberThatDoesNotFitBehindAPercentSign) {
  const LayoutCase cases[] = {
      {"#######.###", form("-", "9999999999", 7), "%-9999999.999"},
      {"#######.###", form("", "99999999995", 7), "%10000000.000"},
      {"#########.##", form("", "12345678901", 11), "%12345678901.00"},
      {"#########.##", form("-", "1", 10), "%-1000000000.00"},
      // Five or more over the field: exponential, k = p - 1 digits before the point.
      {"#########.##", form("", "12345678901234", 14), "% 12345678.90D+06"},
      {"#########.##", form("-", "1234567890123", 13), "%-12345678.90D+05"},
      {"#########.##", form("", "9999999999999998", 14), "% 10000000.00D+07"},
      {"#######.###", form("", "1234567894999995", 12), "% 123456.790D+06"},
      {"#########.##", form("", "1", 121), "% 10000000.00D+%3"},
      {"#########.##", form("-", "1", 309), "%-10000000.00D+%1"},
      {"#########", form("", "12345678901234", 14), "% 12345679D+06"},
      {"##", form("", "1234567", 7), "% 1D+06"},
      {"##", form("", "1234567", 7), "% 1E+06", 'E'},
      // Fewer than two positions: no digit before the point, or one without decimals.
      {"#.##", form("", "1234567", 7), "% .12D+07"},
      {"#", form("", "1234567", 7), "% 1D+06"},
      {".##", form("", "123456", 6), "% .12D+06"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lay_out(c.field, c.value, c.letter), c.text)
        << c.field << " " << c.value.digit_text();
  }
}

TEST(NumericFieldTest, AppliesTheOptions) {
  const LayoutCase cases[] = {
      // Digit-group separators, counted from the point; each "," is a position.
      {"#,###.##", form("", "12345", 4), "1,234.50"},
      {"#,###.##", form("", "12345", 3), "  123.45"},
      {"#,###.##", form("-", "12345", 3), " -123.45"},
      {"##,###,###", form("", "12345678", 8), "12,345,678"},
      {"#,###.##", form("", "1234567", 7), "%1,234,567.00"},
      {"#,###.##", form("", "123456789", 10), "% 1234.57D+06"},  // never a separator here
      {"#,###.##", form("", "5", 0), "    0.50"},
      // A "+" in front: the sign always, in one position.
      {"+##.##", form("", "15", 1), " +1.50"},
      {"+##.##", form("-", "15", 1), " -1.50"},
      {"+##.##", form("", "0", 0), " +0.00"},
      {"+##.##", form("-", "1", -2), " -0.00"},
      {"+##.##", form("", "125", 2), "+12.50"},
      {"+##.##", form("", "1234", 3), "%+123.40"},
      // A sign behind: "-" or a blank, "+" or "-"; the digits may fill the positions.
      {"##.##-", form("", "15", 1), " 1.50 "},
      {"##.##-", form("-", "15", 1), " 1.50-"},
      {"##.##-", form("-", "125", 2), "12.50-"},
      {"##.##-", form("-", "1", -2), " 0.00-"},
      {"##.##+", form("", "15", 1), " 1.50+"},
      {"##.##+", form("-", "15", 1), " 1.50-"},
      {"##-", form("-", "1234", 4), "%1234-"},
      // "$$": the "$" directly in front of the digits, after a sign.
      {"$$##.##", form("", "125", 2), " $12.50"},
      {"$$##.##", form("-", "125", 2), "-$12.50"},
      {"$$##.##", form("", "5", 0), "  $0.50"},
      {"$$##.##", form("", "12345", 4), "%$1234.50"},
      {"$$##.##", form("-", "12345", 4), "%-$1234.50"},
      // "**": the free positions in front show "*".
      {"**##.##", form("", "15", 1), "***1.50"},
      {"**##.##", form("-", "15", 1), "**-1.50"},
      {"**##.##", form("", "25", 0), "***0.25"},
      {"**##.##", form("", "123455", 5), "%12345.50"},
      {"**$##.##", form("", "15", 1), "***$1.50"},
      {"**$##.##", form("-", "15", 1), "**-$1.50"},
      {"**$#,###.##", form("", "12345", 4), "**$1,234.50"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lay_out(c.field, c.value, c.letter), c.text)
        << c.field << " " << c.value.digit_text();
  }
}

TEST(NumericFieldTest, CaretsAskForTheExponentialForm) {
  const LayoutCase cases[] = {
      {"##.##^^^^", form("", "12345", -3), " 1.23D-04"},
      {"##.##^^^^", form("-", "12345", 5), "-1.23D+04"},
      {"##.##^^^^", form("-", "12345", 5), "-1.23E+04", 'E'},
      {"##.##^^^^", form("", "0", 0), " 0.00D+00"},
      {"##.##^^^^", form("", "99999", 2), " 1.00D+02"},  // the rounding carries into E
      {"##.##^^^^", form("", "1", -119), " 1.00D-%0"},
      {"##.##^^^^^", form("", "1", -120), " 1.00D-121"},
      {"###^^^^", form("", "12345", 5), " 12D+03"},
      {"+##.##^^^^", form("", "12345", 5), "+12.35D+03"},
      {"##.##^^^^-", form("", "12345", 5), "12.35D+03 "},
      {"##.##^^^^-", form("-", "12345", 5), "12.35D+03-"},
      {"$$#.##^^^^", form("", "12345", 5), " $1.23D+04"},
      {"#,###^^^^", form("", "123456", 6), " 1235D+02"},  // separator positions hold digits
      // Without room for a digit before the point the text is wider than its field.
      {".##^^^^", form("", "12345", 5), "% .12D+05"},
      {"#^^^^", form("", "12345", 5), "% 1D+04"},
      // The field's decimals do not round the value first: 0.00012345 keeps its digits.
      {"#.#^^^^", form("", "12345", -3), " .1D-03"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lay_out(c.field, c.value, c.letter), c.text)
        << c.field << " " << c.value.digit_text();
  }
}

TEST(NumericFieldTest, WritesNumbersWithoutDigitsAsMarkedWords) {
  const TemplateField field = field_of("#########.##");
  const struct {
    double x;
    std::string_view text;
  } cases[] = {
      {std::numeric_limits<double>::infinity(), "%INF"},
      {-std::numeric_limits<double>::infinity(), "%-INF"},
      {std::numeric_limits<double>::quiet_NaN(), "%NAN"},
      {-std::numeric_limits<double>::quiet_NaN(), "%NAN"},
  };
  for (const auto& c : cases) {
    std::string out = "x";
    append_numeric_field(out, field, c.x, 'D');
    EXPECT_EQ(out, "x" + std::string(c.text));
  }
}

}  // namespace
}  // namespace lotwright
