/*
 * Checks arithmetic on fractions of 64-bit whole numbers, their conversion to exact or rounded
 * decimals, and the reading of split ratios into such fractions. What cannot be held comes back as
 * no value, never as a wrapped number; the tables write that as "none" or, for a ratio, as the
 * problem's text.
 */
#include "import/exact_fraction.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "import/split_ratio.h"

namespace lotwright::importer {
namespace {

// The largest term that 64 bits hold, so that doubling it must overflow.
constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();

// Gives a missing value a word that no decimal is written as, so that one comparison serves both
// outcomes.
std::string text_of(const std::optional<ExactDecimal>& value) {
  return value ? decimal_text(*value) : "none";
}

TEST(ExactFractionTest, ProductsAndQuotientsAreExactInLowestTerms) {
  EXPECT_EQ(make_fraction(6, 4), (Fraction{3, 2}));
  // 2512 with one decimal is 251.2, or 2512/10, which halves to 1256/5.
  EXPECT_EQ(fraction_of(make_decimal(false, 2512, 1)), (Fraction{1256, 5}));
  EXPECT_EQ(multiplied({3, 2}, {2, 1}), (Fraction{3, 1}));
  EXPECT_EQ(divided({25, 1}, {3, 2}), (Fraction{50, 3}));
  // Nothing is a quotient by 0, which would be a fraction of denominator 0.
  EXPECT_EQ(divided({25, 1}, {0, 1}), std::nullopt);
  // Cancelled crosswise before multiplying, so a large pair whose product is small works.
  EXPECT_EQ(multiplied({most, 3}, {3, most}), (Fraction{1, 1}));
  // Nothing cancels here, so the numerator overflows; the next line does the same to the
  // denominator.
  EXPECT_EQ(multiplied({most, 1}, {2, 1}), std::nullopt);
  EXPECT_EQ(multiplied({1, most}, {1, 2}), std::nullopt);
  EXPECT_EQ(fraction_text({10, 3}), "10/3");
  EXPECT_EQ(fraction_text({3, 1}), "3");
}

TEST(ExactFractionTest, AnExactDecimalExistsForDenominatorsOfTwosAndFives) {
  struct Case {
    Fraction value;
    std::string exact;
  };
  // In lowest terms 40 is 2 x 2 x 2 x 5, so 7/40 is 175/1000; the factor 3 in 3 and 6 divides no
  // power of ten.
  const Case cases[] = {
      {{3, 2}, "1.5"},
      {{1, 8}, "0.125"},
      {{7, 40}, "0.175"},
      {{200, 1}, "200"},
      {{10, 3}, "none"},
      {{1, 6}, "none"},
      {{1, std::uint64_t{1} << 60}, "none"},  // 60 decimals
      {{most, 1}, "none"},                    // more than 18 digits
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text_of(exact_decimal_of(c.value)), c.exact) << fraction_text(c.value);
  }
}

TEST(ExactFractionTest, RoundingTakesTheNearestAndAnExactHalfUp) {
  struct Case {
    Fraction value;
    int decimals;
    std::string rounded;
  };
  // 0.124999 goes down to 0.12: rounding in steps, by way of 0.125, would wrongly give 0.13.
  const Case cases[] = {
      {{50, 3}, 8, "16.66666667"},
      {{50, 3}, 2, "16.67"},
      {{25, 3}, 0, "8"},
      {{5, 2}, 0, "3"},     // an exact half goes up
      {{1, 8}, 2, "0.13"},  // 0.125
      {{124999, 1000000}, 2, "0.12"},
      {{2, 3}, 18, "0.666666666666666667"},
      {{most, 1}, 2, "none"},   // beyond 18 digits
      {{most, 3}, 18, "none"},  // a quotient beyond 64 bits
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text_of(rounded_decimal(c.value, c.decimals)), c.rounded)
        << fraction_text(c.value) << " to " << c.decimals;
  }
}

TEST(SplitRatioTest, RatiosAreNewSharesForOld) {
  struct Case {
    std::string text;
    std::string factor;  // fraction_text, or the problem
  };
  // New shares stand first, so 3:2 makes 1.5 shares of each old one. The last ratio is nearly 10
  // to the 36th, far beyond 64 bits.
  const Case cases[] = {
      {"2:1", "2"},
      {" 3 : 2 ", "3/2"},
      {"1:10", "1/10"},
      {"1.5", "3/2"},
      {"0.25", "1/4"},
      {"3", "3"},
      {"1.5:1", "3/2"},
      {"0:1", "is not above 0"},
      {"2:0", "is not above 0"},
      {"-2:1", "is not above 0"},
      {"0", "is not above 0"},
      {"2-for-1", "2"},
      {"3 FOR 2", "3/2"},
      {"two for one", "is not a ratio such as 2:1, 3:2, 4 for 1 or 1.5"},
      {"2:1:1", "is not a ratio such as 2:1, 3:2, 4 for 1 or 1.5"},
      {"two", "is not a ratio such as 2:1, 3:2, 4 for 1 or 1.5"},
      {"2/1", "is not a ratio such as 2:1, 3:2, 4 for 1 or 1.5"},
      {"999999999999999999:0.000000000000000001", "has terms too large to compute exactly"},
  };
  for (const Case& c : cases) {
    // The result holds a factor or a problem, and one column of the table expects either.
    const SplitRatio ratio = read_split_ratio(c.text);
    EXPECT_EQ(ratio.factor ? fraction_text(*ratio.factor) : std::string(ratio.problem), c.factor)
        << c.text;
  }
}

}  // namespace
}  // namespace lotwright::importer
