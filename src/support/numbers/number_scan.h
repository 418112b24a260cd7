// NumberScan: what the scan of one number in a text gives, its value and where it ended.
// scan_number gives one for either kind of number; the prefixed scanner, which it calls for
// a number after "&", gives one too.
#pragma once

#include <cstddef>

namespace lotwright {

struct NumberScan {
  double value = 0.0;
  std::size_t end = 0;  // first character not taken; a taken type suffix counts as taken
};

}  // namespace lotwright
