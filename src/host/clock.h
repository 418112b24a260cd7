// Time for the program: the local time of day (the console's seconds-since-midnight
// reading) and a steady clock with a sleep for the timing of tones.
#pragma once

#include <chrono>

namespace lotwright::host {

struct TimeOfDay {
  int hours = 0;
  int minutes = 0;
  int seconds = 0;
  int hundredths = 0;
};

class Clock {
 public:
  using SteadyTime = std::chrono::steady_clock::time_point;

  virtual ~Clock() = default;
  virtual TimeOfDay time_of_day() = 0;
  virtual SteadyTime steady_now() = 0;
  virtual void sleep_until(SteadyTime when) = 0;
};

}  // namespace lotwright::host
