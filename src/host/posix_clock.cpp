#include "host/posix_clock.h"

#include <time.h>

#include <cerrno>

namespace lotwright::host {

TimeOfDay PosixClock::time_of_day() {
  if (!time_zone_read_) {
    // localtime_r need not read the time zone itself; a run that never asks the time
    // never reads it.
    ::tzset();
    time_zone_read_ = true;
  }
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  ::localtime_r(&now.tv_sec, &local);
  TimeOfDay time;
  time.hours = local.tm_hour;
  time.minutes = local.tm_min;
  // A leap second (60) is held at 59 so that a reading never passes a day's end.
  time.seconds = local.tm_sec > 59 ? 59 : local.tm_sec;
  time.hundredths = static_cast<int>(now.tv_nsec / 10'000'000);
  return time;
}

Clock::SteadyTime PosixClock::steady_now() {
  return std::chrono::steady_clock::now();
}

void PosixClock::sleep_until(SteadyTime when) {
  // Each pass sleeps for what is left, so an interrupted sleep ends on time all the same.
  while (true) {
    const auto left = when - std::chrono::steady_clock::now();
    if (left <= SteadyTime::duration::zero()) return;
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    timespec span{};
    span.tv_sec = static_cast<time_t>(nanoseconds / 1'000'000'000);
    span.tv_nsec = static_cast<long>(nanoseconds % 1'000'000'000);
    if (::nanosleep(&span, nullptr) != 0 && errno != EINTR) return;
  }
}

}  // namespace lotwright::host
