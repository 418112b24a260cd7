// RaisingSite: the source file and line of the step that raises a failure, from which the
// fatal report makes its fixed address. As a defaulted argument it names the caller's line:
// GCC and clang evaluate __builtin_FILE and __builtin_LINE there at the call, as
// std::source_location does, which clang 14 cannot compile with libstdc++ 12.
#pragma once

#include <cstdint>

namespace lotwright {

struct RaisingSite {
  const char* file_name;
  std::uint_least32_t line;

  // The site of the call that uses this default: a function whose last parameter is
  // `RaisingSite site = RaisingSite::here()` learns where it was called from.
  static constexpr RaisingSite here(const char* file_name = __builtin_FILE(),
                                    std::uint_least32_t line = __builtin_LINE()) {
    return RaisingSite{file_name, line};
  }
};

}  // namespace lotwright
