// Money and share rounding, each worked out in ExtendedFloat and rounded to a double once:
// amounts to the cent, and share totals to thousandths where they are printed.
#pragma once

#include <cstdint>

namespace lotwright {

// To the cent: floor(x * 100 + 0.5) / 100. Exact halves go up: 2.125 gives 2.13.
// Each step is rounded to a 64-bit significand; a value just below a half (the double
// nearest 1.005 lies below it) goes down. x must be finite.
double round2(double x);
// Printed share totals: floor(x * 1000 + 0.5) / 1000, worked out as round2 is.
double round_thousandths(double x);

// floor(x * scale + 0.5) / scale with every step rounded to a 64-bit significand, for any
// scale and finite x. round2 and round_thousandths give these bits, by a shorter way where
// it provably gives the same.
double round_to_fraction_in_steps(double x, std::int64_t scale);

}  // namespace lotwright
