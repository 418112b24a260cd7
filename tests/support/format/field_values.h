// Random doubles where a field's shorter ways could part from its 16-digit form: decimals
// with a digit more than a field shows (halves among them), binary halves, values just below
// a power of ten, random bits of every size, fields of a shown size, zeros, each possibly
// moved to a neighbouring double and given either sign.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>

namespace lotwright {

inline double value_near_field_roundings(std::mt19937_64& random) {
  const double powers[] = {1.0, 10.0, 100.0, 1000.0, 10000.0};
  double x = 0;
  switch (random() % 8) {
    case 0:
      x = static_cast<double>(random() % 100'000'000'000) / powers[random() % 5];
      break;
    case 1:
      x = (static_cast<double>(random() % 10'000'000) + 0.5) / powers[random() % 4];
      break;
    case 2:
      x = std::ldexp(static_cast<double>(random() % 10'000'000'000),
                     -static_cast<int>(random() % 16));
      break;
    case 3:
      x = std::pow(10.0, static_cast<double>(random() % 16)) -
          std::ldexp(static_cast<double>(random() % 8), -static_cast<int>(random() % 40));
      break;
    case 4:
      x = std::bit_cast<double>(random());
      break;
    case 5:
      x = std::ldexp(1.0 + static_cast<double>(random() >> 12) * 0x1p-52,
                     static_cast<int>(random() % 80) - 30);
      break;
    case 6:
      x = 0.0;
      break;
    default:
      x = static_cast<double>(random() % 100'000) / 100.0;
      break;
  }
  const auto steps = static_cast<int>(random() % 5) - 2;  // the double itself or a neighbour
  for (int i = 0; i < std::abs(steps); ++i) x = std::nextafter(x, steps < 0 ? 0.0 : 1e300);
  return (random() & 1) != 0 ? -x : x;
}

}  // namespace lotwright
