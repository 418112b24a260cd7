#include "support/format/internal/exact_field_rounding.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "field_values.h"
#include "support/format/internal/template_scan.h"
#include "support/format/numeric_field.h"
#include "sweep_size.h"

namespace lotwright {
namespace {

constexpr int sweep = testing::sweep_size(4'000'000, 200'000);

std::string shown(const TemplateField& field, double x) {
  std::string out;
  append_numeric_field(out, field, x, 'D');
  return out;
}

// The text laid out from the 16-digit form of x by the general steps alone (every value the
// sweeps give is finite).
std::string shown_in_steps(const TemplateField& field, double x) {
  std::string out;
  append_decimal_field(out, field, decimal_form_of(to_decimal_digits(x)), 'D');
  return out;
}

// The fields of the report, and narrower ones whose numbers overflow behind a "%" or into
// the exponential form.
constexpr std::string_view fields[] = {
    "#######.###", "#########.##", "##########.##", "########.###", "##.##", "#.##",
    "###",         ".##",          "#.#",           "####.",        "##.###"};

TEST(ExactFieldRoundingTest, ShowsTheEdgeCasesAsTheSixteenDigitForm) {
  const struct {
    std::string_view field;
    double x;
    std::string_view text;
  } cases[] = {
      {"#########.##", 2.675, "        2.68"},   // stored below, 16 digits: 2.675
      {"#########.##", 1.005, "        1.01"},   // the same below its half
      {"#########.##", -0.125, "       -0.13"},  // an exact half goes up
      {"#########.##", 0.125, "        0.13"},
      {"#########.##", 9.9999, "       10.00"},           // nines carry into a new digit
      {"#########.##", -99999999.995, "%-100000000.00"},  // and past the positions
      {"#######.###", 9999999.9995, "%10000000.000"},
      {"#########.##", -0.001, "       -0.00"},  // a minus that rounds to zero stays
      {"#########.##", -0.0, "        0.00"},    // negative zero has none
      {"#########.##", 0.0, "        0.00"},
      {"##.##", 123456.0, "%123456.00"},   // up to 4 characters too wide
      {"##.##", 1234567.0, "% 1.23D+06"},  // wider: the exponential form
      {"#.##", -1.0, "%-1.00"},
      {"###", 2.5, "  3"},
      {"###", 0.5, "  1"},
      {".##", 0.994, ".99"},
      {".##", 0.995, "%1.00"},
      {"#########.##", 5e-324, "        0.00"},                   // subnormal
      {"#########.##", 4503599627370496.0, "% 45035996.27D+08"},  // 2^52
  };
  for (const auto& c : cases) {
    const TemplateField field = field_of(c.field);
    EXPECT_EQ(shown(field, c.x), c.text) << c.field << " " << std::hexfloat << c.x;
    EXPECT_EQ(shown(field, c.x), shown_in_steps(field, c.x)) << c.field << " " << c.x;
  }
}

TEST(ExactFieldRoundingTest, GivesTheTextOfTheSixteenDigitForm) {
  std::mt19937_64 random(20261225);
  int shorter = 0;
  for (int i = 0; i < sweep; ++i) {
    const double x = value_near_field_roundings(random);
    if (!std::isfinite(x)) continue;
    const std::string_view text = fields[random() % std::size(fields)];
    const TemplateField field = field_of(text);
    const std::string fast = shown(field, x);
    const std::string steps = shown_in_steps(field, x);
    if (fast != steps) {
      ADD_FAILURE() << text << " " << std::hexfloat << x << ": " << fast << " instead of " << steps;
      return;
    }
    if (exact_field_rounding(x, field.has_point ? field.decimals : 0)) ++shorter;
  }
  // The sweep must go through the shorter way for most values, or it tests nothing.
  EXPECT_GT(shorter, sweep / 3);
}

// The shorter way declines a value within a rounding of a half, however it is written.
TEST(ExactFieldRoundingTest, DeclinesValuesAtAHalf) {
  EXPECT_FALSE(exact_field_rounding(2.5, 0));
  EXPECT_FALSE(exact_field_rounding(0.125, 2));
  EXPECT_FALSE(exact_field_rounding(1.005, 2));  // 1.00499999999999989...
  EXPECT_FALSE(exact_field_rounding(0.0, 2));
  EXPECT_FALSE(exact_field_rounding(1.0, 4));  // more decimals than it takes
  EXPECT_EQ(exact_field_rounding(32.1, 2), 3210u);
  EXPECT_EQ(exact_field_rounding(-67.9, 2), 6790u);
  EXPECT_EQ(exact_field_rounding(0.004, 2), 0u);
}

}  // namespace
}  // namespace lotwright
