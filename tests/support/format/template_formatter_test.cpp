/*
 * Checks how a template with fields turns a list of numbers and texts into a line. Small builders
 * wrap plain values as items, and table-driven tests compare the result, or the message of the
 * RunFailure thrown, with an expected text. Two random sweeps then cover what a table cannot
 * exhaust: a number that fits takes exactly its field's width, and two-decimal numbers agree with
 * a reference built on snprintf. Fixed seeds make a failing sweep repeatable.
 */
#include "support/format/template_formatter.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "support/run/run_failure.h"
#include "sweep_size.h"

namespace lotwright {
namespace {

// Backslashes pair up from the left, so the four blanks between the second and the third are
// literal text, not a field. The widths add up to 6+4+6+1+11+1+12+1+12+1+13 = 68 columns.
constexpr std::string_view detail_template =
    "\\    \\    \\    \\ #######.### #########.## #########.## ##########.##";
// The text field touches the first number, which has eight positions here instead of seven. It
// therefore still ends at column 28, as in the detail line, and the amounts stay aligned.
constexpr std::string_view subtotal_template =
    "          \\    \\########.### #########.## #########.## ##########.##";
constexpr std::string_view year_total_template =
    "    Total \\    \\########.### #########.## #########.## ##########.##";
// The literal is 16 characters long, as much as stands before the first number in the two total
// lines above; rewording it must keep that length or the columns shift.
constexpr std::string_view grand_total_template =
    "    Grand Total ########.### #########.## #########.## ##########.##";

TemplateItem text(std::string s) {
  return TemplateItem{std::move(s)};
}
// The width does not alter the value; it picks the exponent letter, "D" for double precision and
// "E" for the narrower kinds.
TemplateItem number(double x, NumberWidth width = NumberWidth::double_precision) {
  return TemplateItem{TemplateNumber{x, width}};
}

std::string format(std::string_view template_text, const std::vector<TemplateItem>& items) {
  return format_template(template_text, items);
}

std::string blanks(std::size_t n) {
  return std::string(n, ' ');
}

// The expected text owns its characters because many are built with blanks(n) + digits; a view of
// such a temporary would dangle.
struct NumberCase {
  std::string_view field;
  double x;
  std::string text;
};

TEST(TemplateFormatterTest, SetsNumbersAsTheReportShowsThem) {
  // Rounding works on 16 significant digits, not on the stored binary value: 2.675 is stored as
  // 2.67499999999999982, its 16 digits are 2.675000000000000, and so it shows as 2.68. For the
  // exponential rows, 123456789012.0 needs 16 characters in a field of 11, five too many; the sign
  // takes one of the seven positions, which leaves 123456.789 and D+06.
  const NumberCase cases[] = {
      {"#########.##", 1234.5, blanks(5) + "1234.50"},
      {"#######.###", -0.004, blanks(5) + "-0.004"},
      {"#########.##", -0.004, blanks(7) + "-0.00"},
      {"#########.##", 0.0, blanks(8) + "0.00"},
      {"#########.##", -0.0, blanks(8) + "0.00"},
      {"##########.##", -0x1.c25c268497682p-44, blanks(8) + "-0.00"},  // -1e-13
      {"#########.##", 0.5, blanks(8) + "0.50"},
      {"#########.##", -0.5, blanks(7) + "-0.50"},
      // Each a little below the decimal it stands for: the 16 digits decide.
      {"#########.##", 0x1.5666666666666p+1, blanks(8) + "2.68"},   // 2.675
      {"#########.##", 0x1.0147ae147ae14p+0, blanks(8) + "1.01"},   // 1.005
      {"#########.##", 0x1.70a3d70a3d70ap-5, blanks(8) + "0.05"},   // 0.045
      {"#######.###", 0x1.0aab020c49ba6p+5, blanks(5) + "33.334"},  // 33.3335
      {"#######.###", 1.0 / 3.0, blanks(6) + "0.333"},
      {"#########.##", 0x1.dcd64fffeb852p+29, "999999999.99"},
      {"#######.###", -0x1.e847fff7ced91p+19, "-999999.999"},
      {"#######.###", -0x1.312cffff7ced9p+23, "%-9999999.999"},
      {"#######.###", 0x1.312cffffbe76dp+23, "%10000000.000"},  // 9999999.9995
      {"#########.##", 12345678901.0, "%12345678901.00"},
      {"#########.##", 1000000000.0, "%1000000000.00"},
      // Four over the field is the widest still written in full; five is exponential.
      {"#########.##", 1234567890123.0, "%1234567890123.00"},
      {"#########.##", -123456789012.0, "%-123456789012.00"},
      {"#######.###", 99999999999.0, "%99999999999.000"},
      {"#######.###", 123456789012.0, "% 123456.789D+06"},
      {"#########.##", 12345678901234.0, "% 12345678.90D+06"},
      {"#########.##", -1234567890123.0, "%-12345678.90D+05"},
      {"#########.##", 0x1.6bcc41e8fffffp+46, "% 10000000.00D+07"},  // 99999999999999.99
      {"#######.###", 0x1.cbe991bfbffdfp+36, "% 123456.790D+06"},    // 123456789499.9995
      {"#########.##", std::numeric_limits<double>::infinity(), "%INF"},
  };
  for (const auto& c : cases) {
    // Hexfloat prints the exact double, so a failing case can be told from a neighbour that
    // differs in its last bit.
    EXPECT_EQ(format(c.field, {number(c.x)}), c.text) << c.field << " " << std::hexfloat << c.x;
  }
}

TEST(TemplateFormatterTest, PicksTheExponentLetterByTheNumbersWidth) {
  // Seven digits in two positions are five too many, which forces the exponential form; with one
  // position kept for the sign, a single digit remains.
  EXPECT_EQ(format("##", {number(1234567.0)}), "% 1D+06");
  EXPECT_EQ(format("##", {number(1234567.0, NumberWidth::single_precision)}), "% 1E+06");
  EXPECT_EQ(format("##.##^^^^", {number(-12345.0, NumberWidth::integer16)}), "-1.23E+04");
}

// A backslash field is as wide as its blanks plus both backslashes. An empty text still fills "!"
// with one blank, while "&" takes the text's own length and so adds nothing.
TEST(TemplateFormatterTest, CutsAndPadsTexts) {
  EXPECT_EQ(format("\\    \\", {text("8701150")}), "870115");
  EXPECT_EQ(format("\\    \\", {text("88")}), "88    ");
  EXPECT_EQ(format("\\\\|", {text("")}), "  |");
  EXPECT_EQ(format("!|", {text("abc")}), "a|");
  EXPECT_EQ(format("!|", {text("")}), " |");
  EXPECT_EQ(format("<&>", {text("any length \xE9")}), "<any length \xE9>");
  EXPECT_EQ(format("<&>", {text("")}), "<>");
}

TEST(TemplateFormatterTest, WritesTheReportLines) {
  const std::string detail =
      format(detail_template, {text("870115"), text("880220"), number(100), number(1234.5),
                               number(1000.25), number(234.25)});
  EXPECT_EQ(detail, "870115" + blanks(4) + "880220" + blanks(5) + "100.000" + blanks(6) +
                        "1234.50" + blanks(6) + "1000.25" + blanks(8) + "234.25");
  EXPECT_EQ(detail.size(), 68u);

  const std::string year_total =
      format(year_total_template,
             {text("88"), number(133.333), number(2469), number(2469), number(-0.15)});
  EXPECT_EQ(year_total, "    Total 88" + blanks(9) + "133.333" + blanks(6) + "2469.00" + blanks(6) +
                            "2469.00" + blanks(9) + "-0.15");
  EXPECT_EQ(year_total.size(), 68u);

  const std::string grand_total =
      format(grand_total_template,
             {number(12345678.5), number(12345678901.0), number(0), number(-1000000000.0)});
  EXPECT_EQ(grand_total,
            "    Grand Total 12345678.500 %12345678901.00" + blanks(9) + "0.00 %-1000000000.00");
  // Two numbers overflow: 12345678901.00 with its "%" takes 15 characters in a field of 12, and
  // -1000000000.00 takes 15 in one of 13, so the line grows from 68 to 73.
  EXPECT_EQ(grand_total.size(), 73u);

  EXPECT_EQ(
      format(subtotal_template, {text("870301"), number(20), number(160), number(120), number(40)}),
      "          870301      20.000       160.00       120.00         40.00");
}

// The template starts over while items remain. When they run out, the literal text up to the next
// field is still written and the line stops there: "## and ##" with 12 alone gives "12 and ".
TEST(TemplateFormatterTest, GivesTheFieldsTheItemsInOrder) {
  const struct {
    std::string_view template_text;
    std::vector<TemplateItem> items;
    std::string line;
  } cases[] = {
      {"## and ##", {number(12)}, "12 and "},
      {"## and ##", {number(1), number(2), number(3)}, " 1 and  2 3 and "},
      {"## and ##", {}, ""},
      {"<## and ##>", {number(1), number(2)}, "< 1 and  2>"},
      {"<## and ##>", {number(1), number(2), number(3)}, "< 1 and  2>< 3 and "},
      {"Date: & !", {text("today"), text("x")}, "Date: today x"},
      // "_" makes any character literal, itself included; one at the end stands for itself.
      {"_#_!## _&_\\ \\ __", {number(5)}, "#! 5 &\\ \\ _"},
      {"##_", {number(5)}, " 5_"},
      {"_##", {number(5)}, "#5"},
      // A "+" or "$" or "*" that starts no field is copied.
      {"+ $5 *3 ##", {number(7)}, "+ $5 *3  7"},
      {"##+##", {number(1), number(-2)}, " 1+-2"},
      // Pieces and texts of every length around the sizes the line copies at once.
      {"sixteen letters: ## seventeen letters:##",
       {number(1), number(2), number(3)},
       "sixteen letters:  1 seventeen letters: 2sixteen letters:  3 seventeen letters:"},
      {"&|&|&|&",
       {text("abc"), text("abcdefg"), text("abcdefgh"), text("abcdefghijklmnopq")},
       "abc|abcdefg|abcdefgh|abcdefghijklmnopq"},
      {"\\              \\|&", {text("a text of seventeen"), text("")}, "a text of sevent|"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format_template(c.template_text, c.items), c.line) << c.template_text;
  }
}

TEST(TemplateFormatterTest, FailsOnAnUnusableTemplateOrAMismatchedItem) {
  // One more than the 24 positions a numeric field may have, counting the point and the decimals.
  const std::string over_limit(25, '#');
  const struct {
    std::string template_text;
    std::vector<TemplateItem> items;
    std::string_view message;
  } cases[] = {
      {"", {number(1)}, "Illegal function call"},
      {"", {}, "Illegal function call"},
      {"no field here.", {number(1)}, "Illegal function call"},
      {"_# _! \\ x\\ $ * + . ^^^^", {number(1)}, "Illegal function call"},
      {over_limit, {number(1)}, "Illegal function call"},
      {"# " + over_limit, {number(1)}, "Illegal function call"},            // even when not reached
      {"######################.##", {number(1)}, "Illegal function call"},  // 22 + 1 + 2
      {"\\    \\", {number(1)}, "Type mismatch"},
      {"&", {number(1)}, "Type mismatch"},
      {"##.##", {text("1.5")}, "Type mismatch"},
      {"! ##", {text("a"), text("b")}, "Type mismatch"},
  };
  for (const auto& c : cases) {
    try {
      const std::string line = format_template(c.template_text, c.items);
      // Reached only when nothing was thrown; without it a template that is wrongly accepted would
      // pass unnoticed.
      ADD_FAILURE() << c.template_text << " gave " << line;
    } catch (const RunFailure& failure) {
      EXPECT_EQ(failure.message(), c.message) << c.template_text;
    }
  }
}

TEST(TemplateFormatterTest, OffersTheFieldOperationsOnTheirOwn) {
  TemplateScanner scanner("\\  \\ #,###.##-");
  const auto text_field = scanner.next_field();
  const auto number_field = scanner.next_field();
  // Must stay an ASSERT: the lines below dereference both optionals, which is undefined when one
  // is empty.
  ASSERT_TRUE(text_field && number_field);
  EXPECT_EQ(format_text(*text_field, "abcdef"), "abcd");
  EXPECT_EQ(format_text(*text_field, "ab"), "ab  ");
  EXPECT_EQ(format_number(*number_field, -1234.567), "1,234.57-");
  EXPECT_EQ(format_number(*number_field, 1234567.0), "%1,234,567.00 ");
  // 12,345,678.00 is five characters too wide, so it turns exponential and loses its separators.
  // The sign stands behind, so all five positions before the point hold digits.
  EXPECT_EQ(format_number(*number_field, 12345678.0, NumberWidth::single_precision),
            "%12345.68E+03 ");
}

// Every combination of the numeric options: a text without the "%" of a number that does
// not fit is exactly as wide as the field is in the template.
TEST(TemplateFormatterTest, FillsExactlyTheFieldWhenTheNumberFits) {
  constexpr int count = testing::sweep_size(300'000, 20'000);
  const std::string_view fronts[] = {"", "+", "$$", "**", "**$", "+$$", "+**$"};
  const std::string_view backs[] = {"", "-", "+", "^^^^", "^^^^^", "^^^^-", "^^^^+"};
  std::mt19937_64 random(880220);
  int fitted = 0;
  for (int i = 0; i < count; ++i) {
    const std::string_view front = fronts[random() % std::size(fronts)];
    std::string field_text(front);
    const int positions = static_cast<int>(random() % 8);
    // A comma is added only after a first position, since a leading one would be literal text and
    // not part of the field.
    for (int j = 0; j < positions; ++j) field_text += j > 0 && random() % 3 == 0 ? ",#" : "#";
    if (random() % 2 == 0) field_text += "." + std::string(random() % 5, '#');
    std::string_view back = backs[random() % std::size(backs)];
    // A field takes one sign. After a "+" in front, a sign behind would be literal and the field
    // would end before the text does.
    if (front.starts_with('+') && (back.ends_with('-') || back.ends_with('+'))) back = "";
    field_text += back;
    TemplateScanner scanner(field_text);
    const auto field = scanner.next_field();
    if (!field || field->end != field_text.size()) continue;  // e.g. "+" before no digit

    // Gives magnitudes from 2^-40 up to about 5.2e11, plus zero, so that many draws fit fields of
    // a few positions.
    double x = std::ldexp(static_cast<double>(random() % 2'000'001) - 1'000'000.0,
                          static_cast<int>(random() % 60) - 40);
    // A quarter of the draws are raw bit patterns, which bring in huge and subnormal values;
    // infinities and NaNs are dropped next.
    if (random() % 4 == 0) x = std::bit_cast<double>(random());
    if (!std::isfinite(x)) continue;
    const std::string shown = format_number(*field, x);
    if (shown.starts_with('%')) continue;
    ++fitted;
    ASSERT_EQ(shown.size(), field_text.size())
        << field_text << " " << std::hexfloat << x << ": " << shown;
  }
  // Guards against an empty success: if nearly every draw were skipped or overflowed, the width
  // check would hardly run.
  EXPECT_GT(fitted, count / 4);
}

// The text "%12.2f" gives for a number of at most 15 significant digits, as a field of 9
// positions and 2 decimals must show it: the same when it fits; behind a "%" when it is up
// to 4 characters too wide; in exponential form (8 digits before the point, 10 significant
// digits rounded half up on the decimal digits) when it is wider still.
std::string nine_two_oracle(double x) {
  char fixed[40];
  std::snprintf(fixed, sizeof fixed, "%12.2f", x);
  const std::string text(fixed);
  // The format pads to at least 12 characters, so exactly 12 means that the number fits, leading
  // blanks included.
  if (text.size() == 12) return text;
  if (text.size() <= 16) return "%" + text;
  // Wider: the significant digits of the exact two-decimal text.
  std::string digits;
  for (const char c : text) {
    if (c >= '0' && c <= '9') digits += c;
  }
  const int integer_digits = static_cast<int>(text.find('.')) - (x < 0 ? 1 : 0);
  int exponent = integer_digits;  // of 0.d1d2... * 10^exponent
  // The index is in range: a text of 17 or more characters, less the point and a possible minus,
  // leaves at least 15 digits.
  if (digits[10] >= '5') {
    int i = 9;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    // All ten digits were nines and are now zeros. For -9999999999999.99 the exponent goes from 13
    // to 14, and the result is "%-10000000.00D+06".
    if (i < 0) {
      digits.insert(digits.begin(), '1');
      ++exponent;
    } else {
      ++digits[i];
    }
  }
  char exponential[40];
  std::snprintf(exponential, sizeof exponential, "%%%c%s.%sD+%02d", x < 0 ? '-' : ' ',
                digits.substr(0, 8).c_str(), digits.substr(8, 2).c_str(), exponent - 8);
  return exponential;
}

TEST(TemplateFormatterTest, ShowsTwoDecimalNumbersAsTheirExactDecimals) {
  constexpr int count = testing::sweep_size(2'000'000, 60'000);
  std::mt19937_64 random(19870301);
  // Decimals of up to 15 digits survive the conversion to double, so the reference's "%12.2f"
  // prints them exactly. In this range just the negative 15-digit numbers reach 17 characters and
  // the exponential form.
  std::uniform_int_distribution<int> digit_count(1, 15);
  std::vector<TemplateItem> items{number(0)};
  std::int64_t powers[16] = {1};
  for (int i = 1; i < 16; ++i) powers[i] = powers[i - 1] * 10;
  for (int i = 0; i < count; ++i) {
    const int n = digit_count(random);
    // Drawing the length first makes short numbers as frequent as long ones; a single uniform draw
    // would give almost nothing but 14 and 15 digits.
    std::uniform_int_distribution<std::int64_t> cents(powers[n - 1], powers[n] - 1);
    const std::int64_t m = cents(random);
    // The nearest double to m / 100: m and 100 are exact and the division rounds once.
    const double x = static_cast<double>(random() & 1 ? -m : m) / 100.0;
    std::get<TemplateNumber>(items[0]).value = x;
    const std::string line = format_template("#########.##", items);
    const std::string expected = nine_two_oracle(x);
    // The first mismatch ends the sweep, so the log shows one value instead of possibly thousands.
    if (line != expected) {
      ADD_FAILURE() << std::hexfloat << x << ": " << line << " instead of " << expected;
      return;
    }
  }
}

}  // namespace
}  // namespace lotwright
