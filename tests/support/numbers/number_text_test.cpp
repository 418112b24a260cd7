#include "support/numbers/number_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <random>
#include <string>

#include "support/numbers/decimal_number.h"
#include "support/run/run_failure.h"
#include "sweep_size.h"

namespace lotwright {
namespace {

constexpr std::size_t end_of_text = std::string::npos;  // stands for text.size() in tables

std::uint64_t bits_of(double x) {
  return std::bit_cast<std::uint64_t>(x);
}

struct ScanCase {
  std::string text;
  std::uint64_t value_bits;
  std::size_t end;
};

void expect_scans(const ScanCase& c) {
  const NumberScan scan = scan_number(c.text);
  EXPECT_EQ(bits_of(scan.value), c.value_bits)
      << "«" << c.text << "» gives " << std::hexfloat << scan.value;
  EXPECT_EQ(scan.end, c.end == end_of_text ? c.text.size() : c.end) << "«" << c.text << "»";
  EXPECT_EQ(bits_of(parse_number(c.text)), c.value_bits) << "«" << c.text << "»";
}

// The failure's number and message, or nothing when the scan succeeds.
std::optional<std::pair<int, std::string>> scan_failure(const std::string& text) {
  try {
    scan_number(text);
  } catch (const RunFailure& failure) {
    return std::pair<int, std::string>{failure.number(), std::string(failure.message())};
  }
  return std::nullopt;
}

const std::pair<int, std::string> overflow{6, "Overflow"};
const std::pair<int, std::string> type_mismatch{13, "Type mismatch"};

TEST(NumberText, DecimalEdgeCases) {
  const ScanCase cases[] = {
      {"   1234.56", 0x40934A3D70A3D70A, end_of_text},
      {"  -1234.56", 0xC0934A3D70A3D70A, end_of_text},
      {"1,234.56", 0x3FF0000000000000, 1},
      {"$100", 0, 0},
      {"12.5-", 0x4029000000000000, 4},
      {"1.5E3", 0x4097700000000000, end_of_text},
      {"  87", 0x4055C00000000000, end_of_text},
      {" 0.005", 0x3F747AE147AE147B, end_of_text},
      {"", 0, end_of_text},
      {"1 234", 0x4093480000000000, end_of_text},
      {"- 5", 0xC014000000000000, end_of_text},
      {"1.2.3", 0x3FF3333333333333, 3},
      {"12.", 0x4028000000000000, end_of_text},
      {"-0", 0, end_of_text},
      {"1.5E", 0x3FF8000000000000, end_of_text},
      {"1.5D-3", 0x3F589374BC6A7EFA, end_of_text},
      {"1E-400", 0, end_of_text},
      {"-1E-400", 0x8000000000000000, end_of_text},
      {"1E-99999", 0, end_of_text},
      {"12%", 0x4028000000000000, end_of_text},
      {"12 &", 0x4028000000000000, end_of_text},
      {"1.1!", 0x3FF199999999999A, end_of_text},
      {"1234567.89", 0x4132D687E3D70A3D, end_of_text},
      // The scaling's own rounding, not the nearest double, decides these.
      {"0.111061", 0x3FBC6E7E62DC6E2A, end_of_text},
      {"5141.50027", 0x40B4158011B1D92C, end_of_text},
      {"781065996E20", 0x45EF8C087A12D738, end_of_text},
      {"0.37426497918341941646", 0x3FD7F3F5196860C8, end_of_text},  // 18 digits, truncated
      {"-$", 0, 1},
      {"E5", 0, end_of_text},
  };
  for (const ScanCase& c : cases) expect_scans(c);
}

TEST(NumberText, DecimalFormsInDetail) {
  const ScanCase cases[] = {
      // Blanks anywhere inside, a carriage return among them; blanks after the number are
      // not taken.
      {"1 . 5 E - 3", 0x3F589374BC6A7EFA, end_of_text},
      {"\t-\r\n1", 0xBFF0000000000000, end_of_text},
      {"12 . 5 #", 0x4029000000000000, end_of_text},
      {"12  x", 0x4028000000000000, 2},
      {"   ", 0, end_of_text},
      // Signs, points and exponent parts without digits.
      {"+.5", 0x3FE0000000000000, end_of_text},
      {".", 0, end_of_text},
      {"..5", 0, 2},
      // A second point ends the number: no exponent part after it, only a type suffix.
      {"..E5", 0, 2},
      {". . d-3", 0, 3},
      {"..E5%", 0, 2},
      {".. #", 0, end_of_text},
      {"1.2.E5", 0x3FF3333333333333, 3},
      {"-.", 0, end_of_text},
      {"1.5E+", 0x3FF8000000000000, end_of_text},
      {"-0.0E5", 0, end_of_text},
      {"1D5", 0x40F86A0000000000, end_of_text},
      {"1e5", 0x40F86A0000000000, end_of_text},
      {"1d-5", 0x3EE4F8B588E368F1, end_of_text},
      {"1E2#", 0x4059000000000000, end_of_text},
      // Integer forms with the "%" and "&" suffixes at their limits.
      {"32767%", 0x40DFFFC000000000, end_of_text},
      {"-32768%", 0xC0E0000000000000, end_of_text},
      {"00012%", 0x4028000000000000, end_of_text},
      {"2147483647&", 0x41DFFFFFFFC00000, end_of_text},
      {"-2147483648&", 0xC1E0000000000000, end_of_text},
      // The exponent saturates at 32767 instead of wrapping; leading zeros do not count.
      {"1E-65537", 0, end_of_text},
      {"1E-32767", 0, end_of_text},
      {"5E-0000000001", 0x3FE0000000000000, end_of_text},
      // Beyond 18 significant digits only the position counts.
      {"123456789012345678901234567890", 0x45F8EE90FF6C373E, end_of_text},
      {"0.000000000000000000001234", 0x3B974F42022B9FE9, end_of_text},
      {"9.999999999999999999999E-5", 0x3F1A36E2EB1C432D, end_of_text},
      // The ends of the double range: subnormals, the least normal, the largest double.
      {"4.94065645841246544E-324", 0x0000000000000001, end_of_text},
      {"2.47032822920623273E-324", 0x0000000000000001, end_of_text},
      {"2.47032822920623272E-324", 0, end_of_text},
      {"1E-320", 0x00000000000007E8, end_of_text},
      {"-1E-320", 0x80000000000007E8, end_of_text},
      {"1E-310", 0x000012688B70E62B, end_of_text},
      {"2.2250738585072011E-308", 0x000FFFFFFFFFFFFF, end_of_text},
      {"2.2250738585072014E-308", 0x0010000000000000, end_of_text},
      {"1.7976931348623157E308", 0x7FEFFFFFFFFFFFFF, end_of_text},
      {"1.79769313486231580E308", 0x7FEFFFFFFFFFFFFF, end_of_text},
      {"1e23", 0x44B52D02C7E14AF6, end_of_text},
  };
  for (const ScanCase& c : cases) expect_scans(c);
}

TEST(NumberText, PrefixedNumbers) {
  const ScanCase cases[] = {
      {"&H1F", 0x403F000000000000, end_of_text},
      {"&h1f", 0x403F000000000000, end_of_text},
      {"&HFFFF", 0xBFF0000000000000, end_of_text},  // -1
      {"&H 1F", 0, 2},                              // the blank ends it: no digit
      {"&H", 0, end_of_text},
      {"&17", 0x402E000000000000, end_of_text},  // 15
      {"&18", 0x3FF0000000000000, 2},            // 8 is no octal digit
      {"&O8", 0, 2},
      {"&H1G", 0x3FF0000000000000, 3},
      {"&H8000", 0xC0E0000000000000, end_of_text},      // -32768
      {"&O177777", 0xBFF0000000000000, end_of_text},    // -1
      {"&H10000", 0x40F0000000000000, end_of_text},     // 65536
      {"&HFFFFFFFF", 0xBFF0000000000000, end_of_text},  // -1
      {"&H-1", 0xBFF0000000000000, end_of_text},
      {"&H-8000%", 0xC0E0000000000000, end_of_text},     // -32768
      {"&HFFFF%", 0xBFF0000000000000, end_of_text},      // -1
      {"&HFFFF&", 0x40EFFFE000000000, end_of_text},      // 65535
      {"&H7FFFFFFF&", 0x41DFFFFFFFC00000, end_of_text},  // 2^31 - 1
      {"&H1F #", 0x403F000000000000, 4},                 // the suffix must follow at once
      {" \t\n&H10", 0x4030000000000000, end_of_text},
      {"&", 0, end_of_text},
      {"&-", 0, end_of_text},
      // Digits beyond 32 bits: all taken, the value is their lowest 32 bits, signed.
      {"&H123456789", 0x41C1A2B3C4800000, end_of_text},    // 0x23456789
      {"&H-123456789", 0xC1C1A2B3C4800000, end_of_text},   // -0x23456789
      {"&HFFFFFFFFF", 0xBFF0000000000000, end_of_text},    // 0xFFFFFFFF: -1
      {"&O77777777777", 0xBFF0000000000000, end_of_text},  // 33 bits of ones: -1
  };
  for (const ScanCase& c : cases) expect_scans(c);
}

TEST(NumberText, Failures) {
  const std::pair<std::string, std::pair<int, std::string>> cases[] = {
      {"1E309", overflow},
      {"1E32767", overflow},
      {"1E65536", overflow},
      {"-1.79769313486231581E308", overflow},
      {"1.5%", type_mismatch},
      {"%", type_mismatch},
      {"40000%", type_mismatch},
      {"32768%", type_mismatch},
      {"1.5&", type_mismatch},
      {"2147483648&", type_mismatch},
      {"1E2%", type_mismatch},
      {"1E999%", type_mismatch},  // the suffix is judged before the overflow
      {"-32769%", type_mismatch},
      {"-2147483649&", type_mismatch},
      {"..%", type_mismatch},  // a suffix after the second point is still taken
      // A carriage return is no leading blank: the "&" after it is a suffix, not a prefix.
      {"\r&H10", type_mismatch},
      {"  -  12 . 5 E + 1 %", type_mismatch},
      {"&H10000%", type_mismatch},
      {"&H-8001%", type_mismatch},
      {"&HFFFFFFFF&", type_mismatch},
      {"&H%", type_mismatch},
      {"&&", type_mismatch},
      {"&H123456789%", type_mismatch},
      {"&H100000000&", type_mismatch},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(scan_failure(text), expected) << "«" << text << "»";
  }
}

TEST(NumberText, ScanFromAPosition) {
  const std::string text = "x = 12.5 y";
  const NumberScan scan = scan_number(text, 3);
  EXPECT_EQ(bits_of(scan.value), bits_of(12.5));
  EXPECT_EQ(scan.end, 8u);
  EXPECT_EQ(scan_number(text, text.size()).end, text.size());
  EXPECT_EQ(bits_of(scan_number(text, 0).value), 0u);
}

// Leading spaces of any number, in runs longer and shorter than the eight looked at together,
// then tabs and line feeds, are passed over; the number, and where it ends, are the same.
TEST(NumberText, LeadingBlanksOfAnyLength) {
  for (std::size_t spaces = 0; spaces <= 20; ++spaces) {
    for (const std::string after : {"", "\t", "\n ", " \t  "}) {
      for (const std::string number : {"-960.00", "7", "0.003", "12E3", "&H1F", "x"}) {
        const std::string blanks = std::string(spaces, ' ') + after;
        const NumberScan plain = scan_number(number);
        const NumberScan scan = scan_number(blanks + number + "  ");
        SCOPED_TRACE(::testing::Message() << spaces << " spaces, then «" << after << number << "»");
        EXPECT_EQ(bits_of(scan.value), bits_of(plain.value));
        EXPECT_EQ(scan.end, blanks.size() + plain.end);
      }
      const std::string only_blanks = std::string(spaces, ' ') + after;
      EXPECT_EQ(bits_of(scan_number(only_blanks).value), 0u);
      EXPECT_EQ(scan_number(only_blanks).end, only_blanks.size());
    }
  }
}

// Texts that begin, after any blanks, with each character code, and go on with characters
// of numbers: the scanner reads them as the full steps do from that character, value, end
// and failure alike.
TEST(NumberText, EveryFirstCharacterReadsAsTheFullSteps) {
  // A scan's value bits and end, or its failure.
  struct Outcome {
    std::string failure;
    std::uint64_t bits = 0;
    std::size_t end = 0;
    bool operator==(const Outcome&) const = default;
  };
  const auto outcome_of = [](const auto& scan) {
    try {
      const NumberScan scanned = scan();
      return Outcome{"", std::bit_cast<std::uint64_t>(scanned.value), scanned.end};
    } catch (const RunFailure& failure) {
      return Outcome{std::string(failure.message())};
    }
  };
  constexpr std::string_view tails[] = {"", "1", "5.5", "E5", "1%", "99999%", " 12", "x"};
  constexpr std::string_view blanks[] = {"", "   ", " \t\n ", "          "};
  for (int code = 0; code < 256; ++code) {
    const char first = static_cast<char>(code);
    if (first == '&') continue;  // a prefixed number, read by its own scanner
    for (const auto blank : blanks) {
      for (const auto tail : tails) {
        const std::string text = std::string(blank) + first + std::string(tail);
        // Where the scanner hands a decimal number to the full steps: after its own blanks.
        const std::size_t start = std::min(text.find_first_not_of(" \t\n"), text.size());
        const Outcome scanned = outcome_of([&] { return scan_number(text, 0); });
        const Outcome full = outcome_of([&] { return scan_decimal_number(text, start); });
        ASSERT_TRUE(scanned == full)
            << "code " << code << ", text «" << text << "»: " << scanned.failure << " "
            << scanned.bits << " " << scanned.end << " against " << full.failure << " " << full.bits
            << " " << full.end;
      }
    }
  }
}

// A scan looks at 255 characters from its first one after the leading blanks (for a
// prefixed number, after "&H"); what lies beyond is the end of the text.
TEST(NumberText, CharacterLimit) {
  const std::string ones(300, '1');
  const NumberScan long_number = scan_number("  " + ones);
  EXPECT_EQ(long_number.end, 257u);
  // 255 digits: 1.11111111111111111 * 10^254, the first 18 digits scaled by 10^237.
  EXPECT_EQ(long_number.value, parse_number("111111111111111111E237"));

  const std::string digit_at_256 = "1" + std::string(254, '0') + "5";
  EXPECT_EQ(scan_number(digit_at_256).end, 255u);
  EXPECT_EQ(bits_of(scan_number(digit_at_256).value), bits_of(parse_number("1E254")));

  const std::string suffix_at_256 = std::string(255, '1') + "%";
  EXPECT_EQ(scan_number(suffix_at_256).end, 255u);  // not taken, so no "Type mismatch"

  // A carriage return is skipped as a blank inside the number, not before it: it is one of
  // the 255 characters.
  EXPECT_EQ(scan_number("\r" + ones).end, 255u);
  EXPECT_EQ(scan_number(" \t\n\r" + ones).end, 258u);

  const std::string prefixed = "&H" + std::string(254, '0') + "1F";
  const NumberScan scan = scan_number(prefixed);
  EXPECT_EQ(scan.value, 1.0);
  EXPECT_EQ(scan.end, 257u);
}

TEST(NumberText, RoundToInt16HalvesToEven) {
  const std::pair<double, int> cases[] = {
      {0.5, 0},           {2.5, 2},
      {3.5, 4},           {-2.5, -2},
      {18.5, 18},         {19.5, 20},
      {-32768.5, -32768}, {std::nextafter(32767.5, 0.0), 32767},
      {-0.5, 0},          {0.6, 1},
      {-0.6, -1},         {1987.0, 1987},
      {-32767.5, -32768}, {32766.5, 32766},
  };
  for (const auto& [x, expected] : cases) EXPECT_EQ(round_to_int16(x), expected) << x;

  constexpr double infinity = std::numeric_limits<double>::infinity();
  for (const double x : {32767.5, std::nextafter(-32768.5, -infinity), 40000.0, 1e300, -infinity,
                         std::numeric_limits<double>::quiet_NaN()}) {
    try {
      round_to_int16(x);
      ADD_FAILURE() << x << " does not fail";
    } catch (const RunFailure& failure) {
      EXPECT_EQ(failure.number(), 6);
      EXPECT_EQ(failure.message(), "Overflow");
    }
  }
}

// An integer answer: round_to_int16 of the scanned value.
TEST(NumberText, IntegerAnswersAndDateParts) {
  const std::pair<std::string, int> answers[] = {
      {"1987", 1987},
      {"1987.5", 1988},
      {"1988.5", 1988},
      {"1E3", 1000},
      {"-32768", -32768},
      {"&HFFFF", -1},
      {"", 0},
      // Date parts: two characters of a YYMMDD date.
      {"87", 87},
      {" 1", 1},
      {"1 ", 1},
      {".5", 0},
      {".6", 1},
      {"-1", -1},
      {"AB", 0},
  };
  for (const auto& [text, expected] : answers) {
    EXPECT_EQ(round_to_int16(parse_number(text)), expected) << "«" << text << "»";
  }
  for (const std::string text : {"40000", "32767.5"}) {
    try {
      round_to_int16(parse_number(text));
      ADD_FAILURE() << "«" << text << "» does not fail";
    } catch (const RunFailure& failure) {
      EXPECT_EQ(failure.message(), "Overflow") << "«" << text << "»";
    }
  }
}

constexpr int sweep = testing::sweep_size(3'000'000, 100'000);

// Every text without exponent, with at most three decimals and 15 significant digits, gives
// the double nearest to it, which the C library's strtod finds.
TEST(NumberText, ShortDecimalsGiveTheNearestDouble) {
  std::mt19937_64 random(7);
  std::string text;
  for (int i = 0; i < sweep; ++i) {
    text.clear();
    if (random() % 4 == 0) text += ' ';
    if (random() % 2 == 0) text += '-';
    if (random() % 8 == 0) text += "00";
    const int decimals = static_cast<int>(random() % 4);
    const int digits = 1 + static_cast<int>(random() % 15);
    const int integer_digits = digits > decimals ? digits - decimals : 0;
    std::uint64_t draw = random();
    for (int d = 0; d < digits; ++d) {
      if (d == integer_digits) text += '.';
      // Mostly random digits, with runs of 0 and 9 where carries and halves hide.
      const int kind = static_cast<int>(draw % 4);
      draw /= 4;
      text += kind == 0 ? '0' : kind == 1 ? '9' : static_cast<char>('0' + random() % 10);
    }
    const double nearest = std::strtod(text.c_str(), nullptr);
    const double expected = nearest == 0 ? 0.0 : nearest;  // no significant digit gives +0
    const double got = parse_number(text);
    ASSERT_EQ(bits_of(got), bits_of(expected))
        << "«" << text << "» gives " << std::hexfloat << got << ", nearest " << expected;
  }
}

#if LDBL_MANT_DIG == 64

// The scanning steps are exactly those of the x87 format at 64-bit precision: M held exactly,
// at most three products by the correctly rounded powers of ten (the compiler's long double
// literals), overflow at 2^1024 - 2^970, one rounding to a double.
long double x87_scaled(std::uint64_t m, int t) {
  static const long double positive[3][7] = {
      {1e1L, 1e2L, 1e3L, 1e4L, 1e5L, 1e6L, 1e7L},
      {1e8L, 1e16L, 1e24L, 1e32L, 1e40L, 1e48L, 1e56L},
      {1e64L, 1e128L, 1e192L, 1e256L, 1e320L, 0, 0},
  };
  static const long double negative[3][7] = {
      {1e-1L, 1e-2L, 1e-3L, 1e-4L, 1e-5L, 1e-6L, 1e-7L},
      {1e-8L, 1e-16L, 1e-24L, 1e-32L, 1e-40L, 1e-48L, 1e-56L},
      {1e-64L, 1e-128L, 1e-192L, 1e-256L, 1e-320L, 0, 0},
  };
  long double value = static_cast<long double>(m);
  const int magnitude = t < 0 ? -t : t;
  for (int place = 0; place < 3; ++place) {
    const int digit = (magnitude >> (3 * place)) & 7;
    if (digit != 0) value *= (t < 0 ? negative : positive)[place][digit - 1];
  }
  return value;
}

TEST(NumberText, AgreesWithTheX87Format) {
  volatile long double one = 1.0L;
  volatile long double tiny = 0x1p-63L;
  if (std::fegetround() != FE_TONEAREST || one + tiny == one) {
    GTEST_SKIP() << "long double is not at 64-bit precision with rounding to nearest";
  }
  const long double overflow_threshold = 0x1p1024L - 0x1p970L;
  std::mt19937_64 random(11);
  std::string text;
  for (int i = 0; i < sweep; ++i) {
    // d.ddd...E<e> or 0.000ddd...E<e>: 1 to 22 significant digits, the first not zero.
    const int digit_count = 1 + static_cast<int>(random() % 22);
    const int leading_zeros = random() % 2 == 0 ? 0 : static_cast<int>(random() % 12);
    const int exponent = static_cast<int>(random() % 700) - 360;
    std::string digits(1, static_cast<char>('1' + random() % 9));
    for (int d = 1; d < digit_count; ++d) digits += static_cast<char>('0' + random() % 10);
    text.clear();
    if (leading_zeros == 0) {
      text.append(digits, 0, 1).append(".").append(digits, 1);
    } else {
      text.append("0.").append(static_cast<std::size_t>(leading_zeros), '0').append(digits);
    }
    text.append("E").append(std::to_string(exponent));

    std::string first18 = digits.substr(0, 18);
    first18.resize(18, '0');
    const std::uint64_t m = std::stoull(first18);
    const int position = leading_zeros == 0 ? 1 : -leading_zeros;  // I
    const int t = std::clamp(exponent + position - 18, -346, 314);
    const long double scaled = x87_scaled(m, t);
    if (scaled >= overflow_threshold) {
      ASSERT_EQ(scan_failure(text), overflow) << "«" << text << "»";
      continue;
    }
    const double expected = static_cast<double>(scaled);
    const double got = parse_number(text);
    ASSERT_EQ(bits_of(got), bits_of(expected))
        << "«" << text << "» gives " << std::hexfloat << got << ", x87 gives " << expected;
  }
}

#endif

}  // namespace
}  // namespace lotwright
