#include "support/numbers/rounding.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <random>

#include "sweep_size.h"

namespace lotwright {
namespace {

std::uint64_t bits_of(double x) {
  return std::bit_cast<std::uint64_t>(x);
}

struct Case {
  double x;  // written exactly; the comment names the decimal it is the nearest double to
  std::uint64_t expected_bits;
};

TEST(Rounding, ToTheCent) {
  const Case cases[] = {
      {0x1.1p+1, 0x40010A3D70A3D70A},                 // 2.125, an exact half: up to 2.13
      {-0x1.1p+1, 0xC000F5C28F5C28F6},                // -2.125: up to -2.12
      {0x1p-3, 0x3FC0A3D70A3D70A4},                   // 0.125: 0.13
      {-0x1p-3, 0xBFBEB851EB851EB8},                  // -0.125: -0.12
      {0x1.0147ae147ae14p+0, 0x3FF0000000000000},     // 1.005 lies below its half: 1.00
      {0x1.03d70a3d70a3dp+0, 0x3FF028F5C28F5C29},     // 1.015 lies below: 1.01
      {0x1.acccccccccccdp+0, 0x3FFAE147AE147AE1},     // 1.675 lies above: 1.68
      {0x1.0b0a3d70a3d71p+3, 0x4020B33333333333},     // 8.345 lies above: 8.35
      {0x1.34a428f5c28f6p+10, 0x40934A47AE147AE1},    // 1234.565: 1234.57
      {0x1.312cfffd70a3dp+23, 0x416312CFFFAE147B},    // 9999999.995: 9999999.99
      {0x1.7d783fffae148p+26, 0x4197D78400000000},    // 99999999.995: 100000000.00
      {-0x1.47ae147ae147bp-8, 0xBF847AE147AE147B},    // -0.005 lies beyond -0.005: -0.01
      {-0x1.0624dd2f1a9fcp-10, 0x0000000000000000},   // -0.001: +0
      {-0.0, 0x0000000000000000},                     // negative zero gives +0
      {-0x1.56e1fc2f8f359p-997, 0x0000000000000000},  // -1e-300: +0
      {0x1.fffffffffffffp+1023, 0x7FEFFFFFFFFFFFFF},  // the largest double stays
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bits_of(round2(c.x)), c.expected_bits) << std::hexfloat << c.x;
  }
}

TEST(Rounding, ToThousandths) {
  const Case cases[] = {
      {0x1.08p+1, 0x4000810624DD2F1B},               // 2.0625, an exact half: 2.063
      {-0x1.08p+1, 0xC0007EF9DB22D0E5},              // -2.0625: -2.062
      {0x1.0020c49ba5e35p+0, 0x3FF0000000000000},    // 1.0005 lies below: 1.000
      {0x1.0624dd2f1a9fcp-11, 0x3F50624DD2F1A9FC},   // 0.0005 lies above: 0.001
      {-0x1.0624dd2f1a9fcp-11, 0xBF50624DD2F1A9FC},  // -0.0005 lies beyond: -0.001
      {-0x1.0624dd2f1a9a0p-11, 0x0000000000000000},  // -0.00049999999999999: +0
      {0x1.edd374bc6a7f0p+6, 0x405EDD3F7CED9168},    // 123.4565: 123.457
      {0x1.0aaaaaa631579p+5, 0x4040AA9FBE76C8B4},    // 33.3333333: 33.333
      {0x1.34a451eb851ecp+10, 0x40934A45A1CAC083},   // 1234.5675: 1234.568
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bits_of(round_thousandths(c.x)), c.expected_bits) << std::hexfloat << c.x;
  }
}

constexpr int step_sweep = testing::sweep_size(4'000'000, 200'000);

// Cents and thousandths with one more digit (halves among them) and their neighbouring
// doubles, exact binary halves, and random doubles of every size: round2 and
// round_thousandths take a shorter way for most of them, which must give the steps' bits.
TEST(Rounding, GivesTheBitsOfTheSteps) {
  std::mt19937_64 random(1225);
  const double divisors[] = {1000.0, 10000.0, 8.0, 1.0};
  for (int i = 0; i < step_sweep; ++i) {
    double x = 0;
    switch (random() % 4) {
      case 0:
        x = static_cast<double>(random() % 1'000'000'000'000'000) / divisors[random() % 4];
        break;
      case 1:
        x = std::ldexp(static_cast<double>(random() % 10'000'000'000),
                       -static_cast<int>(random() % 64));
        break;
      case 2:
        x = std::bit_cast<double>(random());
        break;
      default:
        x = std::ldexp(1.0 + static_cast<double>(random() >> 12) * 0x1p-52,
                       static_cast<int>(random() % 90) - 40);
        break;
    }
    if (!std::isfinite(x)) continue;
    const auto steps = static_cast<int>(random() % 5) - 2;
    for (int j = 0; j < std::abs(steps); ++j) x = std::nextafter(x, steps < 0 ? 0.0 : 1e300);
    if ((random() & 1) != 0) x = -x;
    const std::uint64_t cents = bits_of(round2(x));
    const std::uint64_t thousandths = bits_of(round_thousandths(x));
    if (cents != bits_of(round_to_fraction_in_steps(x, 100)) ||
        thousandths != bits_of(round_to_fraction_in_steps(x, 1000))) {
      ADD_FAILURE() << std::hexfloat << x << ": " << round2(x) << " and " << round_thousandths(x)
                    << " instead of " << round_to_fraction_in_steps(x, 100) << " and "
                    << round_to_fraction_in_steps(x, 1000);
      return;
    }
  }
}

#if LDBL_MANT_DIG == 64

constexpr int sweep = testing::sweep_size(2'000'000, 100'000);

// Arguments where the rounding is decided in the last bits: decimals with one digit beyond
// the kept ones (halves among them), exact binary halves, and plain random magnitudes.
double random_argument(std::mt19937_64& random) {
  double x = 0;
  switch (random() % 4) {
    case 0:
      x = static_cast<double>(random() % 100'000'000'000) / 1000.0;
      break;
    case 1:
      x = static_cast<double>(random() % 100'000'000'000) / 10000.0;
      break;
    case 2:
      x = std::ldexp(static_cast<double>(random() % 10'000'000'000),
                     -static_cast<int>(random() % 12));
      break;
    default:
      x = std::ldexp(1.0 + static_cast<double>(random() >> 12) * 0x1p-52,
                     static_cast<int>(random() % 60) - 20);
      break;
  }
  return (random() & 1) != 0 ? -x : x;
}

double x87_rounding(double x, long double scale) {
  return static_cast<double>(std::floor(static_cast<long double>(x) * scale + 0.5L) / scale);
}

TEST(RoundingOracle, AgreesWithTheX87Format) {
  volatile long double one = 1.0L;
  volatile long double tiny = 0x1p-63L;
  if (std::fegetround() != FE_TONEAREST || one + tiny == one) {
    GTEST_SKIP() << "long double is not at 64-bit precision with rounding to nearest";
  }
  std::mt19937_64 random(42);
  int failures = 0;
  for (int i = 0; i < sweep && failures < 5; ++i) {
    const double x = random_argument(random);
    if (bits_of(round2(x)) != bits_of(x87_rounding(x, 100.0L))) {
      ADD_FAILURE() << "round2(" << std::hexfloat << x << ") = " << round2(x) << ", x87 gives "
                    << x87_rounding(x, 100.0L);
      ++failures;
    }
    if (bits_of(round_thousandths(x)) != bits_of(x87_rounding(x, 1000.0L))) {
      ADD_FAILURE() << "round_thousandths(" << std::hexfloat << x << ") = " << round_thousandths(x)
                    << ", x87 gives " << x87_rounding(x, 1000.0L);
      ++failures;
    }
  }
}

#else

TEST(RoundingOracle, NeedsTheX87Format) {
  GTEST_SKIP() << "long double has " << LDBL_MANT_DIG << " significand bits, not 64";
}

#endif

}  // namespace
}  // namespace lotwright
