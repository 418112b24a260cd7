// A shorter way to the digits of an ordinary numeric field: the value rounded half up to the
// field's decimals straight from the double's exact binary value, taken only where it is
// provably the same integer as the rounding of the 16-digit decimal form, which every other
// value goes through.
#pragma once

#include <cstdint>
#include <optional>

namespace lotwright {

// floor(|x| * 10^decimals + 1/2), 0 <= decimals <= 3, when that is below 10^14 and equal to
// what rounding the 16-digit form of x to `decimals` decimals gives; nothing for any other x
// (zero, subnormal, 2^52 and more, and values within a rounding of a half).
std::optional<std::uint64_t> exact_field_rounding(double x, int decimals);

}  // namespace lotwright
