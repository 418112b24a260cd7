/*
 * Pins both outcomes of overflow_checked: a finite double comes back bit for bit, while an
 * infinity or NaN throws RunFailure.
 */
#include "support/numbers/overflow_check.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cstdint>
#include <limits>

namespace lotwright {
namespace {

TEST(OverflowCheck, AFiniteResultPassesUnchanged) {
  const double results[] = {0.0, -0.0, 0x1p-1074, -0x1p-1074, 1234.5, DBL_MAX, -DBL_MAX};
  for (const double x : results) {
    // Comparing bits tells -0.0 from 0.0, which == would treat as equal.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(overflow_checked(x)), std::bit_cast<std::uint64_t>(x))
        << x;
  }
}

TEST(OverflowCheck, AnOverflowedResultFailsWithOverflow) {
  const double infinity = std::numeric_limits<double>::infinity();
  // Reading a volatile keeps the multiplications below at run time; 1e300 squared exceeds DBL_MAX,
  // about 1.8e308.
  const volatile double large = 1e300;
  // Gives +infinity, -infinity and NaN in turn.
  const double results[] = {large * large, -large * large, infinity - infinity};
  for (const double x : results) {
    try {
      overflow_checked(x);
      ADD_FAILURE() << x << " passed";
    } catch (const RunFailure& failure) {
      EXPECT_EQ(failure.number(), 6);
      EXPECT_EQ(failure.message(), "Overflow");
    }
  }
}

}  // namespace
}  // namespace lotwright
