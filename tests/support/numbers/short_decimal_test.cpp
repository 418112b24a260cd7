#include "support/numbers/internal/short_decimal.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "support/numbers/decimal_number.h"
#include "support/numbers/internal/number_characters.h"
#include "support/numbers/number_text.h"
#include "support/run/run_failure.h"
#include "sweep_size.h"

namespace lotwright {
namespace {

constexpr int sweep = testing::sweep_size(2'000'000, 100'000);
constexpr std::uint64_t every_up_to = testing::sweep_size(1'000'000, 10'000);

std::uint64_t bits_of(double x) {
  return std::bit_cast<std::uint64_t>(x);
}

// The quick way must give what the full steps give, value bits and end alike.
void expect_same_as_full_steps(std::string_view text, const NumberScan& quick,
                               std::size_t start = 0) {
  const NumberScan full = scan_decimal_number(text, start);
  ASSERT_EQ(bits_of(quick.value), bits_of(full.value))
      << "«" << text << "» gives " << std::hexfloat << quick.value << ", the full steps "
      << full.value;
  ASSERT_EQ(quick.end, full.end) << "«" << text << "»";
}

// The quick way as scan_number tries it: the word-at-a-time reading of a right-aligned number,
// then the byte-wise reading. Wherever the first takes a text the second takes it too and
// gives the same, so that each is checked against the full steps on every text it takes.
std::optional<NumberScan> quick_way(std::string_view text, std::size_t start) {
  const auto bytewise =
      scan_short_decimal_bytewise(text, number_grammar::skip_blanks_before_number(text, start));
  if (const auto column = scan_right_aligned_decimal(text, start)) {
    EXPECT_TRUE(bytewise && bits_of(bytewise->value) == bits_of(column->value) &&
                bytewise->end == column->end)
        << "«" << text << "» from " << start;
    return column;
  }
  return bytewise;
}

// The text of n with `decimals` digits after the point, "0" before it when the integer
// part is 0; `sign` in front.
std::string decimal_text(std::uint64_t n, int decimals, std::string_view sign = "") {
  std::string digits = std::to_string(n);
  const auto places = static_cast<std::size_t>(decimals);
  if (digits.size() <= places) digits.insert(0, places + 1 - digits.size(), '0');
  if (decimals > 0) digits.insert(digits.size() - places, ".");
  return std::string(sign) + digits;
}

TEST(ShortDecimal, TakesTheShortPlainDecimalsAndNothingElse) {
  const struct {
    std::string text;
    bool taken;
  } cases[] = {
      {"500.00", true},
      {"-960.00", true},
      {"+7", true},
      {"0.005", true},
      {".5", true},
      {"12.", true},
      {"100", true},
      {"-0", true},
      {"0.000", true},
      {"999999999999999", true},   // 15 digits
      {"999999999999.999", true},  // 15 digits, three of them decimals
      {"000000000000001", true},   // leading zeros count among the 15
      {"1234.56    ", true},       // blanks after the number
      {"1.5\t\r\n", true},
      {"12.5-", true},  // a sign after the number starts nothing
      {"1,234.56", true},
      {"10.00 $", true},
      {"1.2345", false},            // four decimals
      {"1234567890123456", false},  // 16 digits
      {"0000000000000001", false},
      {"1E5", false},
      {"1.5D-3", false},
      {"1.5 e", false},
      {"1 234", false},  // the blank does not end the number
      {"12 .5", false},
      {"- 5", false},
      {"1.2.3", false},
      {"12%", false},
      {"12 &", false},
      {"5#", false},
      {"1.1!", false},
      {"", false},
      {"-", false},
      {".", false},
      {"$100", false},
      {"\r5", false},
      // Eight characters, the number filling the last bytes of the text.
      {"12345.67", true},
      {"-1234.56", true},
      {"+0000001", true},
      {"1234567.", true},
      {"1234-567", true},  // the number ends at the sign
      {"1234 567", false},
      {"1.2.3456", false},
      {"123.4567", false},
      {"--123456", false},
      {"12345,67", true},
      {"1234567\xB0", true},
  };
  for (const auto& c : cases) {
    const auto quick = quick_way(c.text, 0);
    EXPECT_EQ(quick.has_value(), c.taken) << "«" << c.text << "»";
    if (quick) expect_same_as_full_steps(c.text, *quick);
  }
}

TEST(ShortDecimal, ReadsFromTheStartItIsGiven) {
  const std::string text = "   -960.00 more";
  const auto quick = quick_way(text, 3);
  ASSERT_TRUE(quick.has_value());
  EXPECT_EQ(bits_of(quick->value), bits_of(-960.0));
  EXPECT_EQ(quick->end, 10u);
}

// Every text of up to six digits with zero to three decimals, alone and right-aligned in a
// column of 9 (unsigned) or 10 (signed) characters, where it fills the last bytes.
TEST(ShortDecimal, GivesTheBitsOfTheFullStepsForEveryShortNumber) {
  for (int decimals = 0; decimals <= 3; ++decimals) {
    for (std::uint64_t n = 0; n < every_up_to; ++n) {
      const std::string bare = decimal_text(n, decimals);
      const std::string signed_text = (n % 2 == 0 ? "-" : "+") + bare;
      const std::string column = std::string(9 - bare.size(), ' ') + bare + " " +
                                 std::string(10 - signed_text.size(), ' ') + signed_text;
      for (const auto& [text, start] :
           {std::pair{std::string_view(bare), std::size_t{0}},
            std::pair{std::string_view(column).substr(0, 9), 9 - bare.size()},
            std::pair{std::string_view(column).substr(10), 10 - signed_text.size()}}) {
        const auto quick = quick_way(text, start);
        ASSERT_TRUE(quick.has_value()) << "«" << text << "»";
        ASSERT_EQ(quick->end, text.size()) << "«" << text << "»";
        ASSERT_NO_FATAL_FAILURE(expect_same_as_full_steps(text, *quick, start));
      }
    }
  }
}

// Right-aligned columns of 9 and 10 characters, as transaction files hold them, with up to
// 15 digits for wider texts.
TEST(ShortDecimal, GivesTheBitsOfTheFullStepsForColumnTexts) {
  std::mt19937_64 random(13);
  for (int i = 0; i < sweep; ++i) {
    const int decimals = static_cast<int>(random() % 4);
    const int digits = 1 + static_cast<int>(random() % 15);
    std::uint64_t n = 0;
    for (int d = 0; d < digits; ++d) {
      // Runs of 0 and 9, where carries and halves hide, as often as random digits.
      const auto kind = random() % 4;
      n = n * 10 + (kind == 0 ? 0 : kind == 1 ? 9 : random() % 10);
    }
    std::string text = decimal_text(n, decimals, random() % 4 == 0 ? "-" : "");
    if (text.size() < 10) text.insert(0, 10 - text.size(), ' ');
    const auto first = text.find_first_not_of(' ');
    const auto quick = quick_way(text, first);
    ASSERT_TRUE(quick.has_value()) << "«" << text << "»";
    ASSERT_EQ(quick->end, text.size()) << "«" << text << "»";
    ASSERT_NO_FATAL_FAILURE(expect_same_as_full_steps(text, *quick, first));
  }
}

// The hard cases: decimals as near as they come to a midpoint between two doubles, where
// one rounding too many would land on the wrong side.
TEST(ShortDecimal, GivesTheBitsOfTheFullStepsNextToMidpoints) {
  std::mt19937_64 random(17);
  const std::uint64_t powers[] = {1, 10, 100, 1000};
  int texts = 0;
  while (texts < sweep) {
    const int decimals = 1 + static_cast<int>(random() % 3);
    // A double from 1 up to 2^(50 - 4k), so that N stays below 10^15, and the midpoint above
    // it.
    const int binade = static_cast<int>(random() % static_cast<std::uint64_t>(50 - 4 * decimals));
    const double v = std::ldexp(1.0 + static_cast<double>(random() >> 12) * 0x1p-52, binade);
    int exponent = 0;
    const double fraction = std::frexp(v, &exponent);  // v = fraction * 2^exponent
    const auto s = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    const int shift = 54 - exponent;  // the midpoint is (2s + 1) / 2^shift, at most 53
    // N: the integer nearest the midpoint times 10^k, and its neighbours.
    const std::uint64_t scaled = (2 * s + 1) * powers[decimals];  // below 2^64
    const std::uint64_t nearest = (scaled + (std::uint64_t{1} << (shift - 1))) >> shift;
    for (std::uint64_t n = nearest - 1; n <= nearest + 1; ++n) {
      if (n >= 1'000'000'000'000'000) continue;
      const std::string text = decimal_text(n, decimals);
      const auto quick = quick_way(text, 0);
      ASSERT_TRUE(quick.has_value()) << "«" << text << "»";
      ASSERT_NO_FATAL_FAILURE(expect_same_as_full_steps(text, *quick));
      ++texts;
    }
  }
}

// Any text of the characters numbers are made of: whatever the quick way takes, it reads as
// the full steps do, and it takes a fair share of them.
TEST(ShortDecimal, AgreesWithTheFullStepsOnAnyText) {
  constexpr std::string_view characters =
      "0123456789012345678901234567890123456789...+- eEdD#!%&,\t\r\n$";
  std::mt19937_64 random(19);
  int taken = 0;
  for (int i = 0; i < sweep; ++i) {
    std::string text(1 + random() % 20, ' ');
    for (char& c : text) c = characters[random() % characters.size()];
    // Mostly from the start, now and then from inside the text.
    const std::size_t start = random() % 4 == 0 ? random() % text.size() : 0;
    const auto quick = quick_way(text, start);
    if (!quick) continue;
    ++taken;
    try {
      ASSERT_NO_FATAL_FAILURE(expect_same_as_full_steps(text, *quick, start));
    } catch (const RunFailure& failure) {
      FAIL() << "«" << text << "» is taken, but the full steps fail with " << failure.message();
    }
  }
  EXPECT_GT(taken, sweep / 20);
}

// The quick way from `start`: what it gives is what the scanner and the full steps give
// from there.
void expect_read_as_scanned(const std::string& text, std::size_t start, const NumberScan& quick) {
  const NumberScan scanned = scan_number(text, start);
  ASSERT_EQ(bits_of(quick.value), bits_of(scanned.value)) << "«" << text << "»";
  ASSERT_EQ(quick.end, scanned.end) << "«" << text << "»";
  const std::size_t first = number_grammar::skip_blanks_before_number(text, start);
  ASSERT_NO_FATAL_FAILURE(expect_same_as_full_steps(text, quick, first));
}

// Whether the word-at-a-time reading of a right-aligned number takes the text.
bool read_a_word_at_a_time(std::string_view text) {
  short_decimal::Reading reading;
  return short_decimal::read_right_aligned(text, 0, reading);
}

// Right-aligned columns: the word-at-a-time reading takes exactly those whose number fills
// their last bytes, and whatever the quick way takes reads as the scanner reads it.
TEST(ShortDecimal, ReadsRightAlignedColumnsAWordAtATime) {
  const struct {
    std::string text;
    bool by_word;
  } cases[] = {
      {"     10.00", true},
      {"      5.00", true},
      {"    0.003", true},
      {"   -960.00", true},
      {"    +1.5", true},
      {"12345678", true},          // eight characters, no space
      {"        12345678", true},  // sixteen, eight of them spaces
      {"  1234.567", true},
      {"       0", true},
      {"      -0.", true},
      {"         1234567", true},    // sixteen, nine of them spaces
      {"          1234567", false},  // nine spaces before the last eight bytes, one too many
      {"1234567", false},            // too short to load a word
      {"\t    10.00", false},        // a tab among the spaces
      {"  \n  10.00", false},
      {"1234567890123456", false},  // the bytes before the last eight are no spaces
      {" 1234567890", false},       // ten digits: more than the last eight bytes
      {"          ", false},        // no number
      {"    10.00 ", false},        // the number does not fill the last bytes
      {"    &H10", false},
      {"    10 00", false},
      {"   1.2345", false},
      {"     1E5", false},
      {"   1.2.3", false},
      {"  1.2.34", false},
      {"       -", false},
      {"       .", false},
      {"      -.", false},
      {"     --1", false},
      {"     1-1", false},
      {"     12%", false},
      {"    1,25", false},
      {"  12.3\2604", false},  // a byte above 127 among the digits
  };
  for (const auto& c : cases) {
    EXPECT_EQ(read_a_word_at_a_time(c.text), c.by_word) << "«" << c.text << "»";
    if (const auto quick = quick_way(c.text, 0)) {
      expect_read_as_scanned(c.text, 0, *quick);
    }
  }
}

// Random texts of up to 20 characters, mostly spaces and then number characters, read from
// the start and now and then from inside: whatever the quick way takes, the scanner's full
// steps read the same; and it takes a fair share of them, the word-at-a-time reading too.
TEST(ShortDecimal, ReadsRightAlignedColumnsAsTheScannerDoes) {
  constexpr std::string_view characters = "0123456789012345678901234567890123456789..+- eE&\t\n";
  std::mt19937_64 random(23);
  int taken = 0;
  int by_word = 0;
  for (int i = 0; i < sweep; ++i) {
    const std::size_t length = random() % 21;
    std::string text(length, ' ');
    for (std::size_t j = random() % (length + 1); j < length; ++j) {
      text[j] = characters[random() % characters.size()];
    }
    const std::size_t start = random() % 4 == 0 ? random() % (length + 1) : 0;
    const auto quick = quick_way(text, start);
    if (!quick) continue;
    ++taken;
    if (start == 0 && read_a_word_at_a_time(text)) ++by_word;
    try {
      ASSERT_NO_FATAL_FAILURE(expect_read_as_scanned(text, start, *quick));
    } catch (const RunFailure& failure) {
      FAIL() << "«" << text << "» is taken, but the scanner fails with " << failure.message();
    }
  }
  EXPECT_GT(taken, sweep / 50);
  EXPECT_GT(by_word, sweep / 100);
}

}  // namespace
}  // namespace lotwright
