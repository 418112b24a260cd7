// Money arithmetic with overflow as a failure: a result beyond the range of a double is no
// value but the failure "Overflow", so that an infinity never reaches a table, a total or a
// report line.
#pragma once

#include <cmath>

#include "support/run/run_failure.h"

namespace lotwright {

// The result of one operation on finite doubles, passed through unchanged; an overflowed
// (infinite, or NaN from infinities) result raises "Overflow" with the caller's address.
inline double overflow_checked(double result, RaisingSite site = RaisingSite::here()) {
  if (!std::isfinite(result)) throw RunFailure(FailureNumber::overflow, site);
  return result;
}

}  // namespace lotwright
