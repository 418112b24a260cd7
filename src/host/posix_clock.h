// The real clock: the local time of day from the system's wall clock, and the steady clock
// with a sleep that sees interruptions through.
#pragma once

#include "host/clock.h"

namespace lotwright::host {

class PosixClock : public Clock {
 public:
  // The local time of day, hundredths cut (not rounded) from the wall clock's nanoseconds.
  TimeOfDay time_of_day() override;
  SteadyTime steady_now() override;
  // Returns at `when` or later; at once when it has passed.
  void sleep_until(SteadyTime when) override;

 private:
  bool time_zone_read_ = false;
};

}  // namespace lotwright::host
