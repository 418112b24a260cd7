#include "support/numbers/rounding.h"

#include <cstdint>

#include "support/numbers/extended_float.h"

namespace lotwright {
namespace {

// floor(x * scale + 0.5) / scale, every step rounded to a 64-bit significand.
double round_to_fraction(double x, std::int64_t scale) {
  const ExtendedFloat divisor = ExtendedFloat::from_int64(scale);
  const ExtendedFloat half = ExtendedFloat::from_parts(false, 1, -1);
  const ExtendedFloat scaled = ExtendedFloat::from_double(x) * divisor + half;
  return (scaled.floor() / divisor).to_double();
}

}  // namespace

double round2(double x) {
  return round_to_fraction(x, 100);
}

double round_thousandths(double x) {
  return round_to_fraction(x, 1000);
}

}  // namespace lotwright
