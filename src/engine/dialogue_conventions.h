// What every dialogue screen of the program shares: the title line above the questions and
// the warning tone sounded before an empty answer is asked for again.
#pragma once

#include <string_view>

#include "support/console/console.h"

namespace lotwright {

// 28 blanks and the program's name, printed at row 1.
inline constexpr std::string_view title_line = "                            Lotwright";

// 440 Hz for 5 clock ticks, about 0.28 seconds.
inline void sound_warning_tone(Console& console) {
  console.sound_tone(440, 5.0f);
}

}  // namespace lotwright
