#include "support/format/decimal_form.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <string_view>

#include "field_values.h"
#include "support/run/run_failure.h"
#include "sweep_size.h"

namespace lotwright {
namespace {

std::string describe(const DecimalForm& f) {
  return (f.negative ? "-0." : "0.") + std::string(f.digit_text()) + "e" +
         std::to_string(f.exponent);
}

TEST(DecimalFormTest, GivesSixteenDigitsRoundedHalfUp) {
  const struct {
    double x;
    DecimalForm expected;
  } cases[] = {
      {0.0, form("", "0", 0)},
      {-0.0, form("", "0", 0)},
      {1.0, form("", "1", 1)},
      {0.5, form("", "5", 0)},
      {-0.5, form("-", "5", 0)},
      {0x1.999999999999ap-4, form("", "1", 0)},                   // 0.1
      {0x1.3333333333334p-2, form("", "3", 0)},                   // 0.1 + 0.2, 0.30000000000000004
      {0x1.5555555555555p-2, form("", "3333333333333333", 0)},    // 1/3
      {0x1.5666666666666p+1, form("", "2675", 1)},                // 2.675, a little below
      {0x1.0147ae147ae14p+0, form("", "1005", 1)},                // 1.005, a little below
      {0x1.70a3d70a3d70ap-5, form("", "45", -1)},                 // 0.045, a little below
      {0x1.0aab020c49ba6p+5, form("", "333335", 2)},              // 33.3335, a little above
      {-0x1.c25c268497682p-44, form("-", "1", -12)},              // -1e-13
      {0x1.cbe991bfbffdfp+36, form("", "1234567894999995", 12)},  // 123456789499.9995
      {0x1.6bcc41e8fffffp+46, form("", "9999999999999998", 14)},  // 99999999999999.99
      {0x1.52d02c7e14af6p+76, form("", "9999999999999999", 23)},  // 1e23, a little below
      {0x1.fffffffffffffp+1023, form("", "1797693134862316", 309)},
      {0x1p-1074, form("", "4940656458412465", -323)},
      {-0x1p-1022, form("-", "2225073858507201", -307)},
      // Digits 17 on of 0.7252093543823040500129...: below 0.50018 of the 16th digit's
      // unit, which is where adding 922 * 2^-64 starts to carry; 0.1546024848374977500587...
      // is above it.
      {0x1.734ea3f7a689dp-1, form("", "725209354382304", 0)},
      {0x1.3ca03a420f21dp-3, form("", "1546024848374978", 0)},
      {0x1.fffffffffffffp-1, form("", "9999999999999999", 0)},  // 1 - 2^-53
      // A carry through all sixteen digits: the doubles nearest 10^-16 and 10^24 lie
      // within half a unit of the 16th digit below them.
      {0x1.cd2b297d889bcp-54, form("", "1", -15)},
      {0x1.a784379d99db4p+79, form("", "1", 25)},
      {1e22, form("", "1", 23)},
      {123456789.0, form("", "123456789", 9)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(to_decimal_form(c.x), c.expected)
        << std::hexfloat << c.x << ": " << describe(to_decimal_form(c.x));
  }
}

TEST(DecimalFormTest, RefusesNumbersWithoutDigits) {
  for (const double x :
       {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN()}) {
    try {
      to_decimal_form(x);
      ADD_FAILURE() << x;
    } catch (const RunFailure& failure) {
      EXPECT_EQ(failure.message(), "Illegal function call");
    }
  }
}

TEST(DecimalFormTest, RoundsOnTheDecimalDigits) {
  const struct {
    DecimalForm form;
    int keep;
    DecimalForm expected;
  } cases[] = {
      {form("", "12345", 4), 7, form("", "12345", 4)},
      {form("", "12345", 4), 5, form("", "12345", 4)},
      {form("", "12345", 4), 4, form("", "1235", 4)},  // a 5 goes up
      {form("", "12344", 4), 4, form("", "1234", 4)},
      {form("", "12049", 4), 3, form("", "12", 4)},   // trailing zeros dropped
      {form("", "1995", 4), 3, form("", "2", 4)},     // carry through the nines
      {form("", "9995", 4), 3, form("", "1", 5)},     // all nines: one more digit
      {form("", "5", 0), 0, form("", "1", 1)},        // keep nothing: 5 or more gives 1
      {form("", "4999", 0), 0, form("", "0", 0)},     // below 5 gives zero
      {form("-", "4999", -1), 0, form("-", "0", 0)},  // which keeps the minus
      {form("-", "9", -3), -1, form("-", "0", 0)},    // keep below 0: zero
      {form("", "0", 0), 0, form("", "0", 0)},
      {form("-", "1234567894999995", 12), 15, form("-", "1234567895", 12)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(round_to_digits(c.form, c.keep), c.expected)
        << describe(c.form) << " keep " << c.keep << ": "
        << describe(round_to_digits(c.form, c.keep));
  }
}

// The digits of |x| rounded half up to 16 from its exact decimal expansion, cut at 26
// digits (glibc prints them exactly), or nothing when digits 17 on lie so near half a
// unit that the scaling's rounding may decide: within 0.001 of a unit of the 0.50018
// at which adding 922 * 2^-64 carries.
std::optional<DecimalForm> oracle(double x) {
  char text[64];
  std::snprintf(text, sizeof text, "%.25e", std::fabs(x));  // d.ddd...de+XXX, 26 digits
  const std::string_view s(text);
  std::string digits = std::string(s.substr(0, 1)) + std::string(s.substr(2, 15));
  const double tail = std::stod("0." + std::string(s.substr(17, 10)));
  if (std::fabs(tail - 0.50018) < 0.001) return std::nullopt;
  int exponent = std::stoi(std::string(s.substr(s.find('e') + 1))) + 1;
  if (tail >= 0.5) {
    int i = 15;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i < 0) {
      digits = "1";
      ++exponent;
    } else {
      ++digits[i];
    }
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  return form(x < 0 ? "-" : "", digits, exponent);
}

TEST(DecimalFormTest, MatchesTheExactExpansionOverRandomDoubles) {
  constexpr int count = testing::sweep_size(400'000, 20'000);
  std::mt19937_64 random(20240611);
  int compared = 0;
  for (int i = 0; i < count; ++i) {
    const double x = std::bit_cast<double>(random());
    if (!std::isfinite(x) || x == 0.0) continue;
    const auto expected = oracle(x);
    if (!expected) continue;
    ++compared;
    const DecimalForm actual = to_decimal_form(x);
    if (actual != *expected) {
      ADD_FAILURE() << std::hexfloat << x << ": " << describe(actual) << " instead of "
                    << describe(*expected);
      return;
    }
  }
  EXPECT_GT(compared, count * 9 / 10);
}

}  // namespace
}  // namespace lotwright
