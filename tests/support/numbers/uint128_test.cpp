/*
 * Checks 128-bit arithmetic on values held as two 64-bit halves, high half first. Products and
 * quotients are held to fixed tables, and the portable forms also to the native integer type where
 * one exists. The portable division then serves as the reference for division by a prepared
 * divisor, so its own tests must pass before a mismatch there says anything about the prepared
 * form. Each dividend keeps its high half below the divisor, which is what lets the quotient fit
 * in 64 bits.
 */
#include "support/numbers/uint128.h"

#include <gtest/gtest.h>

#include <random>

#include "sweep_size.h"

namespace lotwright {
namespace {

TEST(Uint128, PortableProductsOfEdgeOperands) {
  struct Case {
    std::uint64_t a, b;
    Uint128 product;
  };
  // The rows aim at carries between the halves. All ones squared is 2^128 - 2^65 + 1, so the high
  // half is 2^64 - 2 and the low half 1; 0xCCCCCCCCCCCCCCCD times 10 is 2^67 + 2, so high 8 and
  // low 2.
  const Case cases[] = {
      {0, 0xFFFFFFFFFFFFFFFF, {0, 0}},
      {1, 0xFFFFFFFFFFFFFFFF, {0, 0xFFFFFFFFFFFFFFFF}},
      {0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF, {0xFFFFFFFFFFFFFFFE, 1}},
      {0x100000000, 0x100000000, {1, 0}},
      {0xFFFFFFFF, 0xFFFFFFFF, {0, 0xFFFFFFFE00000001}},
      {0x8000000000000000, 2, {1, 0}},
      {0xCCCCCCCCCCCCCCCD, 10, {8, 2}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(multiply_64x64_portable(c.a, c.b), c.product) << c.a << " * " << c.b;
    EXPECT_EQ(multiply_64x64(c.a, c.b), c.product) << c.a << " * " << c.b;
  }
}

TEST(Uint128, PortableQuotientsOfEdgeOperands) {
  struct Case {
    Uint128 numerator;
    std::uint64_t divisor;
    Quotient64 expected;
  };
  // A new row must keep numerator.high below the divisor. The two rows that divide by all ones
  // have numerators one apart: the exact square leaves remainder 0, and one less lowers the
  // quotient by one and leaves the largest remainder, divisor - 1.
  const Case cases[] = {
      {{0, 7}, 2, {3, 1}},
      {{1, 0}, 3, {0x5555555555555555, 1}},
      {{0x7FFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF},
       0x8000000000000000,
       {0xFFFFFFFFFFFFFFFF, 0x7FFFFFFFFFFFFFFF}},
      {{0xFFFFFFFFFFFFFFFE, 1}, 0xFFFFFFFFFFFFFFFF, {0xFFFFFFFFFFFFFFFF, 0}},
      {{0xFFFFFFFFFFFFFFFE, 0}, 0xFFFFFFFFFFFFFFFF, {0xFFFFFFFFFFFFFFFE, 0xFFFFFFFFFFFFFFFE}},
      {{0, 0xFFFFFFFFFFFFFFFF}, 1, {0xFFFFFFFFFFFFFFFF, 0}},
      // 2^64 / 10^19 with a divisor whose normalizing shift is 0 and one whose shift is 60.
      {{1, 0}, 10000000000000000000u, {1, 8446744073709551616u}},
      {{9, 0}, 10, {0xE666666666666666, 4}},
  };
  for (const Case& c : cases) {
    const Quotient64 portable = divide_128_by_64_portable(c.numerator, c.divisor);
    EXPECT_EQ(portable.quotient, c.expected.quotient) << c.numerator.high << ":" << c.divisor;
    EXPECT_EQ(portable.remainder, c.expected.remainder) << c.numerator.high << ":" << c.divisor;
    const Quotient64 chosen = divide_128_by_64(c.numerator, c.divisor);
    EXPECT_EQ(chosen.quotient, c.expected.quotient);
    EXPECT_EQ(chosen.remainder, c.expected.remainder);
  }
}

// The portable forms are what builds without a 128-bit integer type use; where the type
// exists, they must agree with it on every operand.
TEST(Uint128, PortableFormsAgreeWithTheNativeType) {
#if defined(__SIZEOF_INT128__)
  constexpr int count = testing::sweep_size(2'000'000, 100'000);
  // The fixed seed repeats the same operands on every run, so a failing case can be reproduced.
  std::mt19937_64 random(20240601);
  // Operands of every bit length, so both the short and the long correction paths occur.
  auto operand = [&random] { return random() >> (random() % 64); };
  for (int i = 0; i < count; ++i) {
    const std::uint64_t a = operand();
    const std::uint64_t b = operand();
    // Widening a before the multiplication keeps all 128 bits; a product of two 64-bit operands
    // would lose its high half.
    const NativeUint128 native = static_cast<NativeUint128>(a) * b;
    const Uint128 product = multiply_64x64_portable(a, b);
    ASSERT_EQ(product.high, static_cast<std::uint64_t>(native >> 64)) << a << " * " << b;
    ASSERT_EQ(product.low, static_cast<std::uint64_t>(native)) << a << " * " << b;

    // Setting the low bit rules out a zero divisor, and the remainder taken below keeps the high
    // half under the divisor. A divisor of 1 thus forces a high half of 0.
    const std::uint64_t divisor = operand() | 1;
    const Uint128 numerator{operand() % divisor, random()};
    const NativeUint128 wide = (static_cast<NativeUint128>(numerator.high) << 64) | numerator.low;
    const Quotient64 quotient = divide_128_by_64_portable(numerator, divisor);
    ASSERT_EQ(quotient.quotient, static_cast<std::uint64_t>(wide / divisor))
        << numerator.high << ":" << numerator.low << " / " << divisor;
    ASSERT_EQ(quotient.remainder, static_cast<std::uint64_t>(wide % divisor))
        << numerator.high << ":" << numerator.low << " / " << divisor;
  }
#else
  GTEST_SKIP() << "no native 128-bit integer to compare with";
#endif
}

// A prepared divisor must give exactly the quotient and remainder of the plain division, for
// every divisor with its top bit set and every numerator whose high half is below it: the
// corrections after the estimate are where a fault would show, at the edges of both ranges.
TEST(Uint128, PreparedDivisionIsThePlainDivision) {
  constexpr int count = testing::sweep_size(1'000'000, 100'000);
  constexpr std::uint64_t all_ones = ~std::uint64_t{0};
  constexpr std::uint64_t top_bit = std::uint64_t{1} << 63;
  std::mt19937_64 random(20261225);
  const std::uint64_t edge_divisors[] = {
      top_bit,           top_bit + 1,           all_ones,
      all_ones - 1,      10000000000000000000u, 0xCCCCCCCCCCCCCCCD,
      0xA000000000000000};
  // An ASSERT that fails here returns from the lambda only, so the loops go on and report later
  // mismatches too.
  auto check = [](Uint128 numerator, std::uint64_t divisor) {
    const Quotient64 expected = divide_128_by_64_portable(numerator, divisor);
    const Quotient64 prepared = divide_128_by_prepared(numerator, prepare_divisor(divisor));
    ASSERT_EQ(prepared.quotient, expected.quotient)
        << numerator.high << ":" << numerator.low << " / " << divisor;
    ASSERT_EQ(prepared.remainder, expected.remainder)
        << numerator.high << ":" << numerator.low << " / " << divisor;
  };
  for (const std::uint64_t divisor : edge_divisors) {
    // The last of these highs with a low half of all ones is the largest numerator allowed:
    // divisor * 2^64 - 1, whose quotient is 2^64 - 1 and remainder divisor - 1.
    for (const std::uint64_t high :
         {std::uint64_t{0}, std::uint64_t{1}, divisor / 2, divisor - 1}) {
      for (const std::uint64_t low :
           {std::uint64_t{0}, std::uint64_t{1}, divisor - 1, divisor, all_ones - 1, all_ones}) {
        check({high, low}, divisor);
      }
    }
  }
  for (int i = 0; i < count; ++i) {
    // Every fourth divisor lies within 15 of the smallest one allowed. The high halves within 4 of
    // the divisor come at i % 8 == 1, so they meet the fully random divisors instead.
    const std::uint64_t divisor = (i % 4 == 0) ? (top_bit | (random() % 16)) : (random() | top_bit);
    const std::uint64_t high = (i % 8 == 1) ? divisor - 1 - (random() % 4) : random() % divisor;
    check({high, random()}, divisor);
  }
}

TEST(Uint128, ShiftsAndLowBits) {
  const Uint128 x{0x0123456789ABCDEF, 0xFEDCBA9876543210};
  EXPECT_EQ(shift_left(x, 0), x);
  // A shift by 4 moves one hex digit, so the F crossing from the low half into the high one is
  // easy to see. The parentheses around the expected value keep the macro from splitting it at the
  // comma inside the braces.
  EXPECT_EQ(shift_left(x, 4), (Uint128{0x123456789ABCDEFF, 0xEDCBA98765432100}));
  // From 64 on, the low half moves wholly into the high one; 68 is that move plus one hex digit.
  EXPECT_EQ(shift_left(x, 64), (Uint128{0xFEDCBA9876543210, 0}));
  EXPECT_EQ(shift_left(x, 68), (Uint128{0xEDCBA98765432100, 0}));
  EXPECT_EQ(shift_right(x, 4), (Uint128{0x00123456789ABCDE, 0xFFEDCBA987654321}));
  EXPECT_EQ(shift_right(x, 64), (Uint128{0, 0x0123456789ABCDEF}));
  EXPECT_EQ(shift_right(x, 127), (Uint128{0, 0}));
  EXPECT_EQ(low_bits(x, 0), (Uint128{0, 0}));
  EXPECT_EQ(low_bits(x, 8), (Uint128{0, 0x10}));
  EXPECT_EQ(low_bits(x, 64), (Uint128{0, 0xFEDCBA9876543210}));
  EXPECT_EQ(low_bits(x, 72), (Uint128{0xEF, 0xFEDCBA9876543210}));
  EXPECT_EQ(count_leading_zeros(x), 7);
  EXPECT_EQ(count_leading_zeros(Uint128{0, 1}), 127);
  // The carry out of the low half and the borrow into it, each across the 64-bit boundary.
  EXPECT_EQ(add(Uint128{0, 0xFFFFFFFFFFFFFFFF}, Uint128{0, 1}), (Uint128{1, 0}));
  EXPECT_EQ(subtract(Uint128{1, 0}, Uint128{0, 1}), (Uint128{0, 0xFFFFFFFFFFFFFFFF}));
}

}  // namespace
}  // namespace lotwright
