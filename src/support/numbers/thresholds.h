// The small thresholds below which money and share values count as nothing. They are
// single-precision constants, compared after widening to double, so that the boundaries
// lie exactly where the program has always drawn them (0.005f is 0.004999999888241291).
#pragma once

namespace lotwright {

// An amount or a price smaller in size than this is no usable value.
inline constexpr double money_threshold = static_cast<double>(0.005f);
// Shares smaller in size than this are no usable value; remaining shares below it are used up.
inline constexpr double share_threshold = static_cast<double>(0.0005f);
// Shares below this make a line a sale, shares above the purchase threshold a purchase;
// what lies between is dropped.
inline constexpr double sale_threshold = static_cast<double>(-0.005f);
inline constexpr double purchase_threshold = static_cast<double>(0.005f);

}  // namespace lotwright
