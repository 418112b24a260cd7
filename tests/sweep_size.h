// How many random cases a sweep runs: fewer under the sanitizers, which make every case many
// times slower, so that the sanitizer build still runs every sweep within its time.
#pragma once

namespace lotwright::testing {

constexpr int sweep_size([[maybe_unused]] int plain, [[maybe_unused]] int sanitized) {
#if defined(LOTWRIGHT_SANITIZE)
  return sanitized;
#else
  return plain;
#endif
}

}  // namespace lotwright::testing
