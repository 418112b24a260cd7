/*
 * Checks ExtendedFloat, a binary floating-point number with a 64-bit significand, in two ways.
 * Tables of worked-out answers pin construction, arithmetic, floor, conversion to double and
 * comparison; random sweeps then set the same operations against long double where that type has
 * 64 significand bits. Values are compared as Parts or as the bits of a double, so a wrong last
 * bit or a wrong sign of zero shows. In a sweep an OperandSource draws the operands,
 * to_long_double carries them over exactly, and the LongDoubleOracle fixture limits the mismatches
 * reported. Division by an ExtendedDivisor is checked against plain division, not against long
 * double.
 */
#include "support/numbers/extended_float.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "sweep_size.h"

namespace lotwright {
namespace {

// The least significand of a nonzero value. One is therefore top_bit * 2^-63, and top_bit + 1 is
// the next significand above it.
constexpr std::uint64_t top_bit = std::uint64_t{1} << 63;

// An ExtendedFloat written as its parts: (-1)^negative * significand * 2^exponent, with the
// significand's top bit set (or the whole significand 0).
struct Parts {
  bool negative;
  std::uint64_t significand;
  int exponent;

  // Compares the parts as stored, so {true, 0, 0} and {false, 0, 0} differ here although
  // ExtendedFloat's own == takes the two zeros as equal. The tables rely on this to check the sign
  // of a zero result.
  friend bool operator==(const Parts&, const Parts&) = default;
  // The stream goes back to decimal after the significand; otherwise the exponent, and numbers
  // printed later in the same message, would come out in hexadecimal.
  friend std::ostream& operator<<(std::ostream& out, const Parts& p) {
    return out << (p.negative ? "-" : "+") << "0x" << std::hex << p.significand << std::dec << "*2^"
               << p.exponent;
  }
};

Parts parts_of(const ExtendedFloat& x) {
  return {x.is_negative(), x.significand(), x.exponent()};
}
ExtendedFloat make(const Parts& p) {
  return ExtendedFloat::from_parts(p.negative, p.significand, p.exponent);
}
// Comparing bits instead of doubles tells -0 from +0, which == would not.
std::uint64_t bits_of(double x) {
  return std::bit_cast<std::uint64_t>(x);
}

// An exact conversion moves the leading one up to bit 63 and lowers the exponent to match:
// from_parts(false, 1, 10) is 2^10 = 2^63 * 2^-53. A subnormal double gets a full significand in
// the same way, 2^-1074 becoming top_bit * 2^-1137. The least int64 has the magnitude 2^63, which
// no positive int64 can hold, yet it must arrive unchanged.
TEST(ExtendedFloat, ConstructionIsExact) {
  struct Case {
    ExtendedFloat value;
    Parts expected;
  };
  const Case cases[] = {
      {ExtendedFloat{}, {false, 0, 0}},
      {ExtendedFloat::from_double(1.0), {false, top_bit, -63}},
      {ExtendedFloat::from_double(-0.0), {true, 0, 0}},
      {ExtendedFloat::from_double(0x1.8p-1), {false, 0xC000000000000000, -64}},
      {ExtendedFloat::from_double(0x1.fffffffffffffp+1023), {false, 0xFFFFFFFFFFFFF800, 960}},
      {ExtendedFloat::from_double(0x1p-1074), {false, top_bit, -1137}},
      {ExtendedFloat::from_double(-0x0.0000000000003p-1022), {true, 0xC000000000000000, -1136}},
      {ExtendedFloat::from_int64(0), {false, 0, 0}},
      {ExtendedFloat::from_int64(-100), {true, 0xC800000000000000, -57}},
      {ExtendedFloat::from_int64(std::numeric_limits<std::int64_t>::min()), {true, top_bit, 0}},
      {ExtendedFloat::from_uint64(0xFFFFFFFFFFFFFFFF), {false, 0xFFFFFFFFFFFFFFFF, 0}},
      {ExtendedFloat::from_parts(false, 1, 10), {false, top_bit, -53}},
  };
  for (const Case& c : cases) EXPECT_EQ(parts_of(c.value), c.expected);
}

// Exact results worked out independently: ties on both sides, the sticky bit of an operand
// far below the other, and cancellation.
TEST(ExtendedFloat, ArithmeticRoundsToNearestEven) {
  enum class Op { add, subtract, multiply, divide };
  struct Case {
    Op op;
    Parts a, b, expected;
  };
  // An exact half, traced: 0x8000000080000000 is 2^63 + 2^31, and its square is 2^126 + 2^95 +
  // 2^62. Divided by 2^63 that leaves 2^63 + 2^32 + 1/2, so the even 0x8000000100000000 wins, with
  // exponent 63. Among the zeros, x - x gives +0, while -0 stays negative when -0 is added to it
  // or +0 is subtracted.
  const Case cases[] = {
      // (1 + 2^-63)^2 = 1 + 2^-62 + 2^-126
      {Op::multiply,
       {false, top_bit + 1, -63},
       {false, top_bit + 1, -63},
       {false, top_bit + 2, -63}},
      // exact halves: to the even neighbour, down and up
      {Op::multiply,
       {false, 0x8000000080000000, 0},
       {false, 0x8000000080000000, 0},
       {false, 0x8000000100000000, 63}},
      {Op::multiply,
       {false, 0x8000000180000000, 0},
       {false, 0x8000000080000000, 0},
       {false, 0x8000000200000002, 63}},
      {Op::multiply,
       {false, 0xFFFFFFFFFFFFFFFF, 0},
       {false, 0xFFFFFFFFFFFFFFFF, 0},
       {false, 0xFFFFFFFFFFFFFFFE, 64}},
      // -1.5 * (the 64-bit value nearest 0.1)
      {Op::multiply,
       {true, 0xC000000000000000, -62},
       {false, 0xCCCCCCCCCCCCCCCD, -67},
       {true, 0x999999999999999A, -65}},
      {Op::multiply, {true, top_bit, 0}, {false, 0, 0}, {true, 0, 0}},
      // 1 + 2^-64 is a half: stays at 1; (1 + 2^-63) + 2^-64 goes up to the even 1 + 2^-62
      {Op::add, {false, top_bit, -63}, {false, top_bit, -127}, {false, top_bit, -63}},
      {Op::add, {false, top_bit + 1, -63}, {false, top_bit, -127}, {false, top_bit + 2, -63}},
      // just above the half: up
      {Op::add, {false, top_bit, -63}, {false, top_bit + 1, -127}, {false, top_bit + 1, -63}},
      // 1 - (2^-65 + 2^-128) lies just below the half between 1 - 2^-64 and 1
      {Op::add, {false, top_bit, -63}, {true, top_bit + 1, -128}, {false, 0xFFFFFFFFFFFFFFFF, -64}},
      {Op::add, {false, top_bit, -63}, {true, top_bit, -128}, {false, top_bit, -63}},
      {Op::subtract, {false, top_bit + 1, 0}, {false, top_bit, 0}, {false, top_bit, -63}},
      {Op::add, {false, 0xFFFFFFFFFFFFFFFF, 0}, {false, top_bit, -62}, {false, top_bit, 1}},
      {Op::subtract, {false, top_bit + 5, 7}, {false, top_bit + 5, 7}, {false, 0, 0}},
      {Op::add, {true, top_bit + 5, 7}, {false, top_bit + 5, 7}, {false, 0, 0}},
      {Op::add, {true, 0, 0}, {true, 0, 0}, {true, 0, 0}},
      {Op::add, {true, 0, 0}, {false, 0, 0}, {false, 0, 0}},
      {Op::subtract, {true, 0, 0}, {false, 0, 0}, {true, 0, 0}},
      {Op::add, {true, 0, 0}, {false, top_bit, 3}, {false, top_bit, 3}},
      // 1/3, 2/3, 1/10, -6/3, (2^64 - 1)/(2^63 + 1)
      {Op::divide,
       {false, top_bit, -63},
       {false, 0xC000000000000000, -62},
       {false, 0xAAAAAAAAAAAAAAAB, -65}},
      {Op::divide,
       {false, top_bit, -62},
       {false, 0xC000000000000000, -62},
       {false, 0xAAAAAAAAAAAAAAAB, -64}},
      {Op::divide,
       {false, top_bit, -63},
       {false, 0xA000000000000000, -60},
       {false, 0xCCCCCCCCCCCCCCCD, -67}},
      {Op::divide,
       {true, 0xC000000000000000, -61},
       {false, 0xC000000000000000, -62},
       {true, top_bit, -62}},
      {Op::divide,
       {false, 0xFFFFFFFFFFFFFFFF, 0},
       {false, top_bit + 1, 0},
       {false, 0xFFFFFFFFFFFFFFFD, -63}},
      {Op::divide, {true, 0, 0}, {true, top_bit, 0}, {false, 0, 0}},
  };
  for (const Case& c : cases) {
    const ExtendedFloat a = make(c.a);
    const ExtendedFloat b = make(c.b);
    ExtendedFloat result;
    switch (c.op) {
      case Op::add:
        result = a + b;
        break;
      case Op::subtract:
        result = a - b;
        break;
      case Op::multiply:
        result = a * b;
        break;
      case Op::divide:
        result = a / b;
        break;
    }
    // The operation prints as its place in Op: 0 add, 1 subtract, 2 multiply, 3 divide.
    EXPECT_EQ(parts_of(result), c.expected) << c.a << " op" << static_cast<int>(c.op) << " " << c.b;
  }
}

// A negative value with a fraction grows in magnitude, so -0.5 and even -2^-1074 give -1, while
// 0.5 gives +0. Values that are already integers come back unchanged, and -0 keeps its sign.
TEST(ExtendedFloat, FloorGoesTowardMinusInfinity) {
  struct Case {
    double x;
    Parts expected;
  };
  const Case cases[] = {
      {2.5, {false, top_bit, -62}},
      {-2.5, {true, 0xC000000000000000, -62}},
      {0.5, {false, 0, 0}},
      {-0.5, {true, top_bit, -63}},
      {-0x1p-1074, {true, top_bit, -63}},
      {-0.0, {true, 0, 0}},
      {-7.0, {true, 0xE000000000000000, -61}},
      {0x1.23456789abcdep+80, {false, 0x91A2B3C4D5E6F000, 17}},
      {-0x1.fffffffffffffp+51, {true, top_bit, -11}},  // -(2^52 - 0.5): the carry to 2^52
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parts_of(ExtendedFloat::from_double(c.x).floor()), c.expected) << c.x;
  }
  // A 64-bit significand with a fraction in its lowest bit: -(2^63 - 0.5) gives -2^63.
  EXPECT_EQ(parts_of(make({true, 0xFFFFFFFFFFFFFFFF, -1}).floor()), (Parts{true, top_bit, 0}));
  // The positive counterpart just loses its fraction: 2^63 - 0.5 gives 2^63 - 1, which still fits
  // under the exponent -1 and needs no carry.
  EXPECT_EQ(parts_of(make({false, 0xFFFFFFFFFFFFFFFF, -1}).floor()),
            (Parts{false, 0xFFFFFFFFFFFFFFFE, -1}));
}

// A normal double keeps 53 of the 64 bits, so the low 11 bits decide the rounding and 0x400 is the
// half. A subnormal keeps fewer, and rounding to 53 bits first would go wrong: 0xFFFFFFFFFFFFF7FF
// * 2^-1086 would become 0xFFFFFFFFFFFFF800 * 2^-1086, a half between the largest subnormal and
// 2^-1022, and then go up to 2^-1022. Rounded once, it lies below that half and gives
// 0x000FFFFFFFFFFFFF. From 2^1024 - 2^970 on, the result is infinity, not a failure.
TEST(ExtendedFloat, ToDoubleRoundsOnceToNearestEven) {
  struct Case {
    Parts x;
    std::uint64_t expected_bits;
  };
  const Case cases[] = {
      {{false, top_bit + 0x400, -63}, 0x3FF0000000000000},     // 1 + 2^-53: half, to even
      {{false, top_bit + 0xC00, -63}, 0x3FF0000000000002},     // 1 + 3 * 2^-53: half, to even
      {{false, top_bit + 0x401, -63}, 0x3FF0000000000001},     // just above the half
      {{true, top_bit + 0x3FF, -63}, 0xBFF0000000000000},      // just below the half
      {{false, 0xFFFFFFFFFFFFFC00, 960}, 0x7FF0000000000000},  // 2^1024 - 2^970
      {{true, 0xFFFFFFFFFFFFFC00, 960}, 0xFFF0000000000000},
      {{false, 0xFFFFFFFFFFFFFBFF, 960}, 0x7FEFFFFFFFFFFFFF},  // just below it
      {{false, top_bit, 961}, 0x7FF0000000000000},
      {{false, top_bit, -1137}, 0x0000000000000001},  // 2^-1074
      {{false, top_bit, -1138}, 0x0000000000000000},  // 2^-1075: half of the least, to 0
      {{false, top_bit + 1, -1138}, 0x0000000000000001},
      {{false, 0xC000000000000000, -1137}, 0x0000000000000002},  // 1.5 * 2^-1074: to even
      {{false, 0xFFFFFFFFFFFFF800, -1086}, 0x0010000000000000},  // rounds up into the normals
      {{false, 0xFFFFFFFFFFFFF7FF, -1086}, 0x000FFFFFFFFFFFFF},
      {{true, top_bit, -1139}, 0x8000000000000000},  // too small: negative zero
      {{true, top_bit, -1085}, 0x8010000000000000},  // -2^-1022, the least normal
      {{false, top_bit, -2000}, 0x0000000000000000},
      {{true, 0, 0}, 0x8000000000000000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bits_of(make(c.x).to_double()), c.expected_bits) << c.x;
  }
}

TEST(ExtendedFloat, ComparisonOrdersBySignedValue) {
  const ExtendedFloat minus_two = ExtendedFloat::from_int64(-2);
  const ExtendedFloat minus_one = ExtendedFloat::from_int64(-1);
  const ExtendedFloat minus_zero = ExtendedFloat::from_double(-0.0);
  const ExtendedFloat zero;
  const ExtendedFloat half = ExtendedFloat::from_double(0.5);
  const ExtendedFloat one = ExtendedFloat::from_int64(1);
  // Strictly ascending, as the loop requires of each neighbouring pair. The positive zero is left
  // out because it equals minus_zero; the two are compared after the loop.
  const ExtendedFloat ordered[] = {minus_two, minus_one, minus_zero, half, one};
  for (std::size_t i = 0; i + 1 < std::size(ordered); ++i) {
    EXPECT_TRUE(ordered[i] < ordered[i + 1]) << i;
    EXPECT_TRUE(ordered[i + 1] > ordered[i]) << i;
    EXPECT_FALSE(ordered[i] == ordered[i + 1]) << i;
  }
  EXPECT_TRUE(minus_zero == zero);
  EXPECT_TRUE((minus_zero <=> zero) == std::partial_ordering::equivalent);
  EXPECT_TRUE(make({false, top_bit + 1, 0}) > make({false, top_bit, 0}));
  // With equal signs and exponents the significands decide, and for negative values the larger
  // significand is the smaller number.
  EXPECT_TRUE(make({true, top_bit + 1, 0}) < make({true, top_bit, 0}));
}

// ---- Comparisons with the x87 extended format, which rounds exactly as ours must ----------

#if LDBL_MANT_DIG == 64

constexpr int sweep = testing::sweep_size(2'000'000, 100'000);

// Exact for the operands used here: a 64-bit significand fits the long double, and ldexp changes
// just the exponent while the value stays within the normal range. The sign goes on last, by
// negation, so that a negative zero survives.
long double to_long_double(const ExtendedFloat& x) {
  const long double magnitude = std::ldexp(static_cast<long double>(x.significand()), x.exponent());
  return x.is_negative() ? -magnitude : magnitude;
}

// The parts of a normal (or zero) long double, in the layout of ExtendedFloat.
Parts parts_of(long double x) {
  // A zero has no leading one to normalize. Without this return its exponent would come out as -64
  // instead of the 0 that Parts uses for zeros; signbit is needed because -0 < 0 is false.
  if (x == 0) return {std::signbit(x), 0, 0};
  int exponent = 0;
  // The fraction lies in [0.5, 1), so 2^64 times it lies in [2^63, 2^64): an integer with the top
  // bit set that fits 64 bits. For 1.0 the fraction is 0.5 and the exponent 1, giving top_bit and
  // 1 - 64 = -63.
  const long double fraction = std::frexp(std::fabs(x), &exponent);
  return {std::signbit(x), static_cast<std::uint64_t>(std::ldexp(fraction, 64)), exponent - 64};
}

// Operands that make the interesting cases frequent: short significands (exact results and
// exact halves), significands next to powers of two, and the patterns at which a 64-bit
// value is a half between two doubles or one unit off it.
class OperandSource {
 public:
  // Each test passes its own fixed seed, so a failing sweep meets the same operands again when it
  // is rerun.
  explicit OperandSource(std::uint64_t seed) : random_(seed) {}

  // The top bit is set in each branch, so the result is never 0 and can serve as a divisor. Four
  // special patterns take one draw in six each; the remaining third are plain random significands.
  std::uint64_t significand() {
    switch (random_() % 6) {
      case 0: {
        // Clears 0 to 63 low bits. The top bit survives even a shift by 63, which leaves exactly
        // top_bit, a power of two.
        const int zeros = static_cast<int>(random_() % 64);
        return ((random_() | top_bit) >> zeros) << zeros;
      }
      case 1:
        return top_bit | (random_() % 8);
      case 2:
        return ~std::uint64_t{0} - (random_() % 8);
      case 3: {  // a half between doubles, or one unit either side of it
        // Gives 0x3FF, 0x400 or 0x401 in the 11 bits that a normal double drops: just below the
        // half, the half itself, or just above it.
        const std::uint64_t tail = 0x400 + (random_() % 3) - 1;
        return ((random_() | top_bit) & ~std::uint64_t{0x7FF}) | tail;
      }
      default:
        return random_() | top_bit;
    }
  }
  bool negative() { return (random_() & 1) != 0; }
  // Both ends are included, so exponent(-3, 3) draws from seven values. low must not exceed high:
  // a span of zero would divide by zero.
  int exponent(int low, int high) {
    return low + static_cast<int>(random_() % static_cast<std::uint64_t>(high - low + 1));
  }
  // About one value in 64 is a zero of either sign, with exponent 0 whatever range was asked for.
  // Divisors must therefore be built from significand() and not taken from here.
  ExtendedFloat value(int low_exponent, int high_exponent) {
    if (random_() % 64 == 0) return ExtendedFloat::from_parts(negative(), 0, 0);
    return ExtendedFloat::from_parts(negative(), significand(),
                                     exponent(low_exponent, high_exponent));
  }
  std::uint64_t raw() { return random_(); }

 private:
  std::mt19937_64 random_;
};

// A divisor prepared once divides every value exactly as the plain division does: the same
// significand, exponent and sign, ties and carries into a new power of two included.
TEST(ExtendedFloat, DivisionByAPreparedDivisorIsThePlainDivision) {
  OperandSource source(11);
  for (int i = 0; i < 200'000; ++i) {
    const ExtendedFloat a = source.value(-200, 200);
    const ExtendedFloat b = ExtendedFloat::from_parts(source.negative(), source.significand(),
                                                      source.exponent(-200, 200));
    // The dividend may be a zero, but the divisor never is, as its significand comes straight from
    // significand().
    const ExtendedDivisor prepared(b);
    ASSERT_EQ(parts_of(a / prepared), parts_of(a / b))
        << ::testing::PrintToString(parts_of(a)) << " / " << ::testing::PrintToString(parts_of(b));
  }
}

class LongDoubleOracle : public ::testing::Test {
 protected:
  void SetUp() override {
    // The x87 unit must be at its default: 64-bit precision and rounding to nearest.
    volatile long double one = 1.0L;
    // This is the last place of 1.0 at 64-bit precision. With the unit set to 53 bits the sum
    // would round back to 1, which the test below detects; volatile makes the addition happen at
    // run time, under the settings really in force.
    volatile long double tiny = 0x1p-63L;
    if (std::fegetround() != FE_TONEAREST || one + tiny == one) {
      GTEST_SKIP() << "long double is not at 64-bit precision with rounding to nearest";
    }
  }

  // Reports the first few mismatches of a sweep and stops it after them.
  template <typename Describe>
  bool check(const Parts& got, const Parts& expected, Describe describe) {
    // The description is a callable so that its strings are built for a mismatch alone, not for
    // each of the many matching operands.
    if (got == expected) return true;
    ADD_FAILURE() << describe() << ": got " << got << ", x87 gives " << expected;
    // False from the fifth mismatch on, which tells the caller to leave its loop.
    return ++failures_ < 5;
  }

  // GoogleTest makes a new fixture object for each test, so the count starts at 0 in each.
  int failures_ = 0;
};

// Nonzero operands lie between 2^-137 and 2^264, so products stay between 2^-274 and 2^528, far
// inside the normal range of the x87 format. The expected value is thus rounded once, at 64 bits,
// like ours.
TEST_F(LongDoubleOracle, Multiplication) {
  OperandSource source(1);
  for (int i = 0; i < sweep; ++i) {
    const ExtendedFloat a = source.value(-200, 200);
    const ExtendedFloat b = source.value(-200, 200);
    if (!check(parts_of(a * b), parts_of(to_long_double(a) * to_long_double(b)), [&] {
          return ::testing::PrintToString(parts_of(a)) + " * " +
                 ::testing::PrintToString(parts_of(b));
        })) {
      return;
    }
  }
}

TEST_F(LongDoubleOracle, AdditionAndSubtraction) {
  OperandSource source(2);
  for (int i = 0; i < sweep; ++i) {
    const ExtendedFloat a = source.value(-200, 200);
    // Mostly near exponents, where cancellation and the sticky bit matter.
    const int distance =
        source.raw() % 4 == 0 ? source.exponent(-140, 140) : source.exponent(-3, 3);
    // The exponent is set relative to a's, since two independent draws from a wide range would
    // seldom lie close enough to cancel. At distances beyond 64 the smaller operand falls below
    // the last place of the larger and can matter through rounding alone.
    const ExtendedFloat b =
        ExtendedFloat::from_parts(source.negative(), source.significand(), a.exponent() + distance);
    const long double la = to_long_double(a);
    const long double lb = to_long_double(b);
    auto describe = [&] {
      return ::testing::PrintToString(parts_of(a)) + " and " +
             ::testing::PrintToString(parts_of(b));
    };
    if (!check(parts_of(a + b), parts_of(la + lb), describe)) return;
    if (!check(parts_of(a - b), parts_of(la - lb), describe)) return;
  }
}

TEST_F(LongDoubleOracle, Division) {
  OperandSource source(3);
  for (int i = 0; i < sweep; ++i) {
    const ExtendedFloat a = source.value(-200, 200);
    const ExtendedFloat b = ExtendedFloat::from_parts(source.negative(), source.significand(),
                                                      source.exponent(-200, 200));
    if (!check(parts_of(a / b), parts_of(to_long_double(a) / to_long_double(b)), [&] {
          return ::testing::PrintToString(parts_of(a)) + " / " +
                 ::testing::PrintToString(parts_of(b));
        })) {
      return;
    }
  }
}

TEST_F(LongDoubleOracle, Floor) {
  OperandSource source(4);
  for (int i = 0; i < sweep; ++i) {
    // From exponent 0 up the value is an integer already; from -63 to -1 it can have both an
    // integer part and a fraction; below -63 it is under 1, so the floor is a zero or -1.
    const ExtendedFloat a = source.value(-70, 5);  // integers, fractions, and below 1
    if (!check(parts_of(a.floor()), parts_of(std::floor(to_long_double(a))),
               [&] { return "floor " + ::testing::PrintToString(parts_of(a)); })) {
      return;
    }
  }
}

TEST_F(LongDoubleOracle, RoundingToDouble) {
  OperandSource source(5);
  for (int i = 0; i < sweep; ++i) {
    int exponent = 0;
    // The first range straddles the low end of the doubles: at -1139 and below everything rounds
    // to a zero, and from -1085 up the results are normal. In the second, exponent 960 is the one
    // where the significand decides between a finite result and infinity.
    switch (source.raw() % 4) {
      case 0:
        exponent = source.exponent(-1140, -1080);
        break;  // subnormal and zero results
      case 1:
        exponent = source.exponent(955, 962);
        break;  // the overflow threshold
      default:
        exponent = source.exponent(-1100, 1000);
        break;
    }
    const ExtendedFloat a =
        ExtendedFloat::from_parts(source.negative(), source.significand(), exponent);
    // The operand is exact in the long double, so this cast is the single rounding that to_double
    // must reproduce.
    const double expected = static_cast<double>(to_long_double(a));
    const double got = a.to_double();
    if (bits_of(got) != bits_of(expected)) {
      ADD_FAILURE() << "to_double " << parts_of(a) << ": got " << std::hexfloat << got
                    << ", x87 gives " << expected;
      if (++failures_ >= 5) return;
    }
  }
}

// The double rounding of the final step: a sum rounded to 64 bits, then to a double. The
// first operand sits at (or one unit beside) a half between doubles, the second far below
// it, so the 64-bit sum can land on the half that the exact sum had left.
TEST_F(LongDoubleOracle, SumThenDouble) {
  OperandSource source(6);
  for (int i = 0; i < sweep; ++i) {
    const std::uint64_t tail = 0x400 + (source.raw() % 3) - 1;
    const std::uint64_t significand = ((source.raw() | top_bit) & ~std::uint64_t{0x7FF}) | tail;
    const int exponent =
        source.raw() % 4 == 0 ? source.exponent(-1140, -1080) : source.exponent(-300, 300);
    const ExtendedFloat a = ExtendedFloat::from_parts(source.negative(), significand, exponent);
    // With exponents 65 or more apart, b is less than half a unit in a's last place. If a has the
    // tail 0x400 and b the same sign, the 64-bit sum can fall back to a, an exact half that then
    // goes to the even double, although the exact sum lies above the half.
    const ExtendedFloat b = ExtendedFloat::from_parts(source.negative(), source.significand(),
                                                      exponent - source.exponent(60, 70));
    // Two roundings on purpose: the sum to 64 bits, then the cast to a double. Adding exactly and
    // rounding once would give other bits in the cases this test looks for.
    const double expected = static_cast<double>(to_long_double(a) + to_long_double(b));
    const double got = (a + b).to_double();
    if (bits_of(got) != bits_of(expected)) {
      ADD_FAILURE() << parts_of(a) << " + " << parts_of(b) << ": got " << std::hexfloat << got
                    << ", x87 gives " << expected;
      if (++failures_ >= 5) return;
    }
  }
}

TEST_F(LongDoubleOracle, ConstructionAndComparison) {
  OperandSource source(7);
  for (int i = 0; i < sweep; ++i) {
    double d = std::bit_cast<double>(source.raw());
    // Random bits can also spell an infinity or a NaN, which have no Parts; the least subnormal
    // takes their place. Finite doubles, subnormals included, are exact and normal in the x87
    // format, so parts_of can split them.
    if (!std::isfinite(d)) d = 0x1p-1074;
    const ExtendedFloat from_double = ExtendedFloat::from_double(d);
    if (!check(parts_of(from_double), parts_of(static_cast<long double>(d)),
               [&] { return ::testing::PrintToString(d); })) {
      return;
    }
    // The shift by 0 to 63 bits spreads the integers over all lengths; unshifted draws would
    // nearly all be close to 2^63 in size.
    const auto n = static_cast<std::int64_t>(source.raw() >> (source.raw() % 64));
    const std::int64_t signed_n = source.negative() ? -n : n;
    if (!check(parts_of(ExtendedFloat::from_int64(signed_n)),
               parts_of(static_cast<long double>(signed_n)),
               [&] { return ::testing::PrintToString(signed_n); })) {
      return;
    }

    // The narrow exponent range makes a and an independently drawn b share an exponent often, so
    // that the significands have to decide.
    const ExtendedFloat a = source.value(-3, 3);
    // Equal values, values differing in the last bit, and values of other exponents.
    ExtendedFloat b = a;
    switch (source.raw() % 3) {
      // Negation leaves the two equal just when a is a zero, which sets +0 against -0; otherwise
      // they differ in sign alone.
      case 0:
        b = -b;
        break;
      case 1:
        b = ExtendedFloat::from_parts(a.is_negative(), a.significand() ^ 1, a.exponent());
        break;
      default:
        b = source.value(-3, 3);
        break;
    }
    const long double la = to_long_double(a);
    const long double lb = to_long_double(b);
    // Orderings are compared as truth values, without check(), so the first disagreement ends the
    // test.
    ASSERT_EQ(a < b, la < lb) << parts_of(a) << " < " << parts_of(b);
    ASSERT_EQ(a > b, la > lb) << parts_of(a) << " > " << parts_of(b);
    ASSERT_EQ(a == b, la == lb) << parts_of(a) << " == " << parts_of(b);
  }
}

#else

// Takes the suite name of the fixture, which is not compiled in this branch, so the test run
// reports the sweeps as skipped instead of leaving them out silently.
TEST(LongDoubleOracle, NeedsTheX87Format) {
  GTEST_SKIP() << "long double has " << LDBL_MANT_DIG << " significand bits, not 64";
}

#endif

}  // namespace
}  // namespace lotwright
