// Uint128: the unsigned 128-bit integer that exact 64-bit-significand arithmetic needs
// (full products, wide quotients, aligned sums). The compiler's 128-bit integer is used
// where it exists; the portable forms give the same results everywhere else.
#pragma once

#include <bit>
#include <cstdint>

namespace lotwright {

struct Uint128 {
  std::uint64_t high = 0;
  std::uint64_t low = 0;

  friend constexpr bool operator==(const Uint128&, const Uint128&) = default;
};

struct Quotient64 {
  std::uint64_t quotient = 0;
  std::uint64_t remainder = 0;
};

constexpr Uint128 shift_left(Uint128 x, int count) {  // 0 <= count < 128
  if (count == 0) return x;
  if (count >= 64) return {x.low << (count - 64), 0};
  return {(x.high << count) | (x.low >> (64 - count)), x.low << count};
}

constexpr Uint128 shift_right(Uint128 x, int count) {  // 0 <= count < 128
  if (count == 0) return x;
  if (count >= 64) return {0, x.high >> (count - 64)};
  return {x.high >> count, (x.low >> count) | (x.high << (64 - count))};
}

// The bits of x below bit `count`, 0 <= count < 128.
constexpr Uint128 low_bits(Uint128 x, int count) {
  if (count >= 64) {
    return {count == 64 ? 0 : x.high & ((std::uint64_t{1} << (count - 64)) - 1), x.low};
  }
  return {0, count == 0 ? 0 : x.low & ((std::uint64_t{1} << count) - 1)};
}

constexpr bool is_zero(Uint128 x) {
  return (x.high | x.low) == 0;
}

constexpr int count_leading_zeros(Uint128 x) {
  return x.high != 0 ? std::countl_zero(x.high) : 64 + std::countl_zero(x.low);
}

constexpr Uint128 add(Uint128 a, Uint128 b) {  // modulo 2^128
  const std::uint64_t low = a.low + b.low;
  return {a.high + b.high + (low < a.low ? 1 : 0), low};
}

constexpr Uint128 subtract(Uint128 a, Uint128 b) {  // modulo 2^128
  return {a.high - b.high - (a.low < b.low ? 1 : 0), a.low - b.low};
}

// Full product from four 32x32 products; no wider type needed.
constexpr Uint128 multiply_64x64_portable(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t a_low = a & 0xFFFFFFFFu;
  const std::uint64_t a_high = a >> 32;
  const std::uint64_t b_low = b & 0xFFFFFFFFu;
  const std::uint64_t b_high = b >> 32;
  const std::uint64_t low_low = a_low * b_low;
  const std::uint64_t high_low = a_high * b_low;
  const std::uint64_t low_high = a_low * b_high;
  const std::uint64_t high_high = a_high * b_high;
  // The middle column: at most 3 * (2^32 - 1), which fits in 64 bits.
  const std::uint64_t middle = (low_low >> 32) + (high_low & 0xFFFFFFFFu) + low_high;
  return {high_high + (high_low >> 32) + (middle >> 32), (middle << 32) | (low_low & 0xFFFFFFFFu)};
}

// (numerator.high * 2^64 + numerator.low) / divisor, when numerator.high < divisor, so
// that the quotient fits in 64 bits. Long division in base 2^32 on a normalized divisor
// (the two-digit case of the classical algorithm, each trial digit corrected at most twice).
constexpr Quotient64 divide_128_by_64_portable(Uint128 numerator, std::uint64_t divisor) {
  constexpr std::uint64_t base = std::uint64_t{1} << 32;
  const int shift = std::countl_zero(divisor);
  const std::uint64_t d = divisor << shift;
  const std::uint64_t d_high = d >> 32;
  const std::uint64_t d_low = d & 0xFFFFFFFFu;
  const Uint128 n = shift_left(numerator, shift);  // no bit is lost: high < divisor
  const std::uint64_t n_low_high = n.low >> 32;
  const std::uint64_t n_low_low = n.low & 0xFFFFFFFFu;

  // First digit: (n.high, n_low_high) / d.
  std::uint64_t q1 = n.high / d_high;
  std::uint64_t r = n.high - q1 * d_high;
  while (q1 >= base || q1 * d_low > ((r << 32) | n_low_high)) {
    --q1;
    r += d_high;
    if (r >= base) break;
  }
  const std::uint64_t partial = ((n.high << 32) | n_low_high) - q1 * d;

  // Second digit: (partial, n_low_low) / d.
  std::uint64_t q0 = partial / d_high;
  r = partial - q0 * d_high;
  while (q0 >= base || q0 * d_low > ((r << 32) | n_low_low)) {
    --q0;
    r += d_high;
    if (r >= base) break;
  }
  const std::uint64_t remainder = (((partial << 32) | n_low_low) - q0 * d) >> shift;
  return {(q1 << 32) | q0, remainder};
}

#if defined(__SIZEOF_INT128__)
__extension__ using NativeUint128 = unsigned __int128;

constexpr Uint128 multiply_64x64(std::uint64_t a, std::uint64_t b) {
  const NativeUint128 product = static_cast<NativeUint128>(a) * b;
  return {static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product)};
}

constexpr Quotient64 divide_128_by_64(Uint128 numerator, std::uint64_t divisor) {
  const NativeUint128 n = (static_cast<NativeUint128>(numerator.high) << 64) | numerator.low;
  return {static_cast<std::uint64_t>(n / divisor), static_cast<std::uint64_t>(n % divisor)};
}
#else
constexpr Uint128 multiply_64x64(std::uint64_t a, std::uint64_t b) {
  return multiply_64x64_portable(a, b);
}

constexpr Quotient64 divide_128_by_64(Uint128 numerator, std::uint64_t divisor) {
  return divide_128_by_64_portable(numerator, divisor);
}
#endif

// A divisor with its top bit set and its reciprocal floor((2^128 - 1) / divisor) - 2^64,
// which turns a 128-by-64-bit division into two products and at most two corrections
// (division 2/1 by an invariant divisor, after Moller and Granlund, "Improved division by
// invariant integers", 2011).
struct PreparedDivisor {
  std::uint64_t divisor = 0;
  std::uint64_t reciprocal = 0;
};

constexpr PreparedDivisor prepare_divisor(std::uint64_t divisor) {  // top bit set
  // (2^128 - 1) - 2^64 * divisor = ~divisor * 2^64 + (2^64 - 1), and ~divisor < divisor.
  return {divisor, divide_128_by_64(Uint128{~divisor, ~std::uint64_t{0}}, divisor).quotient};
}

// The quotient and remainder of divide_128_by_64(numerator, d.divisor), for
// numerator.high < d.divisor.
constexpr Quotient64 divide_128_by_prepared(Uint128 numerator, const PreparedDivisor& d) {
  const Uint128 estimate = add(multiply_64x64(d.reciprocal, numerator.high), numerator);
  std::uint64_t quotient = estimate.high + 1;
  std::uint64_t remainder = numerator.low - quotient * d.divisor;  // modulo 2^64
  if (remainder > estimate.low) {
    --quotient;
    remainder += d.divisor;
  }
  if (remainder >= d.divisor) {
    ++quotient;
    remainder -= d.divisor;
  }
  return {quotient, remainder};
}

}  // namespace lotwright
