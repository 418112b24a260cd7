#include "support/numbers/rounding.h"

#include <bit>
#include <optional>

#include "support/numbers/extended_float.h"

namespace lotwright {
namespace {

constexpr std::int64_t largest_exact_integer = std::int64_t{1} << 53;

// The same rounding in double arithmetic, where it gives the bits of the steps: x = m * 2^-s
// with m below 2^53 and 1 <= s <= 62, scale 100 or 1000, and a result of fewer than 2^53
// units. Then x * scale (below 2^63), its sum with 1/2 (below 2^64 in units of 2^-s) and the
// floor K are exact in the steps as here. K / scale: scale = 2^a * 5^b, so K / scale is a
// binary fraction only when 5^b divides K, and then it is K / 5^b (below 2^53) times 2^-a,
// exactly a double. Any other quotient lies at least 1 / (scale * 2^j) from every midpoint
// between neighbouring doubles (odd multiples of 2^-j, j = 54 - its binary exponent), much
// more than the 2^-(j + 11) that the steps' rounding to a 64-bit significand moves it: so
// that rounding and the one to a double give the nearest double to K / scale, which is what
// the division of two exact doubles gives.
std::optional<double> round_exactly(double x, std::int64_t scale) {
  const auto bits = std::bit_cast<std::uint64_t>(x);
  const int biased_exponent = static_cast<int>((bits >> 52) & 0x7FF);
  if (biased_exponent == 0 || biased_exponent == 0x7FF) return std::nullopt;
  const int shift = 1075 - biased_exponent;
  if (shift < 1 || shift > 62) return std::nullopt;
  const std::uint64_t significand =
      (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  const std::uint64_t scaled = significand * static_cast<std::uint64_t>(scale);  // below 2^63
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  std::int64_t units = 0;  // K = floor(x * scale + 1/2)
  if ((bits >> 63) == 0) {
    units = static_cast<std::int64_t>((scaled + half) >> shift);
  } else if (scaled > half) {
    // floor((half - scaled) / 2^s) = -ceil((scaled - half) / 2^s)
    const std::uint64_t one = std::uint64_t{1} << shift;
    units = -static_cast<std::int64_t>((scaled - half + one - 1) >> shift);
  }
  if (units >= largest_exact_integer || units <= -largest_exact_integer) return std::nullopt;
  if (units == 0) return 0.0;  // the steps' floor of a sum in (0, 1) is +0
  return static_cast<double>(units) / static_cast<double>(scale);
}

double round_to_fraction(double x, std::int64_t scale) {
  if (const auto rounded = round_exactly(x, scale)) return *rounded;
  return round_to_fraction_in_steps(x, scale);
}

}  // namespace

double round_to_fraction_in_steps(double x, std::int64_t scale) {
  const ExtendedFloat divisor = ExtendedFloat::from_int64(scale);
  const ExtendedFloat half = ExtendedFloat::from_parts(false, 1, -1);
  const ExtendedFloat scaled = ExtendedFloat::from_double(x) * divisor + half;
  return (scaled.floor() / divisor).to_double();
}

double round2(double x) {
  return round_to_fraction(x, 100);
}

double round_thousandths(double x) {
  return round_to_fraction(x, 1000);
}

}  // namespace lotwright
