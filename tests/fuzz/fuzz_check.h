// The one way a fuzz target reports a broken promise: it names the promise and aborts, which
// libFuzzer records as a crash with the input that caused it, and a replay run as a failure.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace lotwright::fuzzing {

inline void check(bool holds, const char* promise) {
  if (holds) return;
  std::fprintf(stderr, "broken promise: %s\n", promise);
  std::abort();
}

}  // namespace lotwright::fuzzing
