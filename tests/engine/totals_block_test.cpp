/*
 * Checks how a totals block gathers rows and other blocks, when a sum is refused, and how rounded
 * derives the figures for printing. Results are compared as bit patterns, not as near values,
 * because totals are built from unrounded sums and a difference in the last bit would be carried
 * upwards.
 */
#include "engine/totals_block.h"

#include <bit>
#include <cstdint>

#include <gtest/gtest.h>

#include "support/run/run_failure.h"

namespace lotwright {
namespace {

// Comparing bits tells minus zero from plus zero, which == on doubles does not.
std::uint64_t bits(double x) {
  return std::bit_cast<std::uint64_t>(x);
}

struct BlockBits {
  std::uint64_t shares;
  std::uint64_t sales_amount;
  std::uint64_t purchase_amount;
  std::uint64_t gain;
};

void expect_bits(const TotalsBlock& block, const BlockBits& expected) {
  EXPECT_EQ(bits(block.shares), expected.shares);
  EXPECT_EQ(bits(block.sales_amount), expected.sales_amount);
  EXPECT_EQ(bits(block.purchase_amount), expected.purchase_amount);
  EXPECT_EQ(bits(block.gain), expected.gain);
}

TEST(TotalsBlock, SumsAreStoredUnroundedAsDoubles) {
  TotalsBlock block;
  block.add(GainRow{"860115", "870301", 0.1, 0.1, 0.7, 0.1});
  block.add(GainRow{"860910", "870301", 0.2, 0.2, 0.1, 0.2});
  // 0.1 + 0.2 is the double just above 0.3, and 0.7 + 0.1 the double just below 0.8.
  expect_bits(block,
              {0x3FD3333333333334, 0x3FD3333333333334, 0x3FE9999999999999, 0x3FD3333333333334});

  // Adding a block to a block is how subtotals can feed larger totals. Doubling changes just the
  // exponent, so the last digits of the sums must come through untouched.
  TotalsBlock total;
  total.add(block);
  total.add(block);
  expect_bits(total,
              {0x3FE3333333333334, 0x3FE3333333333334, 0x3FF9999999999999, 0x3FE3333333333334});
}

TEST(TotalsBlock, ASumBeyondTheRangeOfADoubleFailsWithOverflow) {
  // ADD_FAILURE throws nothing, so the handler below can't swallow it.
  const auto expect_overflow = [](auto add) {
    try {
      add();
      ADD_FAILURE() << "no failure";
    } catch (const RunFailure& failure) {
      EXPECT_EQ(failure.number(), 6);
      EXPECT_EQ(failure.message(), "Overflow");
    }
  };
  TotalsBlock block;
  const GainRow large{"860115", "870301", 1.0, 1e308, 1.0, 1e308 - 1.0};
  // The first 1e308 still fits; a second would make 2e308, beyond the largest double of about
  // 1.8e308, where plain addition would quietly give infinity.
  block.add(large);
  expect_overflow([&] { block.add(large); });
  TotalsBlock total;
  total.add(TotalsBlock{1e308, 1.0, 1.0, 1.0});
  expect_overflow([&] { total.add(TotalsBlock{1e308, 1.0, 1.0, 1.0}); });
}

TEST(TotalsBlock, RoundsSharesToThousandthsAndMoneyToTheCent) {
  struct Case {
    TotalsBlock block;
    BlockBits rounded;
  };
  // For example, 2.125 is 212.5 cents and becomes 213, while -212.5 becomes -212.
  const Case cases[] = {
      // Exact halves go up (toward plus infinity): 62.5 thousandths, 212.5 and -212.5 cents.
      {{0.0625, 2.125, -2.125, 1.005},
       {0x3FB020C49BA5E354 /* 0.063 */, 0x40010A3D70A3D70A /* 2.13 */,
        0xC000F5C28F5C28F6 /* -2.12 */, 0x3FF0000000000000 /* 1.005 lies below: 1 */}},
      // 1.0005 lies below its half; the noise of a subtraction rounds to plus zero.
      {{1.0005, 0.0, -0.004, 0.3 - (0.1 + 0.2)},
       {0x3FF0000000000000, 0x0000000000000000, 0x0000000000000000, 0x0000000000000000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block.shares);
    expect_bits(c.block.rounded(), c.rounded);
  }
}

}  // namespace
}  // namespace lotwright
