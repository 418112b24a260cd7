// NumberScan: what a scan of number text gives, the value and where the number ended. The
// decimal and the prefixed scanners both give one, and number_text hands it on.
#pragma once

#include <cstddef>

namespace lotwright {

struct NumberScan {
  double value = 0.0;
  std::size_t end = 0;  // first character not taken; a taken type suffix counts as taken
};

}  // namespace lotwright
