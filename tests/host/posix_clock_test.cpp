#include "host/posix_clock.h"

#include <signal.h>
#include <sys/time.h>
#include <time.h>

#include <gtest/gtest.h>

namespace lotwright::host {
namespace {

int seconds_of_day(const TimeOfDay& t) {
  return (t.hours * 60 + t.minutes) * 60 + t.seconds;
}

int seconds_of_day(time_t when) {
  tm local{};
  ::localtime_r(&when, &local);
  return (local.tm_hour * 60 + local.tm_min) * 60 + std::min(local.tm_sec, 59);
}

// The wall clock to the second as the clock itself reads it: time() may read a coarser clock
// that turns to the next second a little later.
time_t wall_clock_seconds() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec;
}

TEST(PosixClockTest, TheTimeOfDayIsTheLocalWallClock) {
  PosixClock clock;
  const time_t before = wall_clock_seconds();
  const TimeOfDay reading = clock.time_of_day();
  const time_t after = wall_clock_seconds();
  EXPECT_GE(reading.hundredths, 0);
  EXPECT_LE(reading.hundredths, 99);
  const int first = seconds_of_day(before);
  const int last = seconds_of_day(after);
  if (first <= last) {  // no midnight in between
    EXPECT_GE(seconds_of_day(reading), first);
    EXPECT_LE(seconds_of_day(reading), last);
  }
  EXPECT_GE(reading.hours, 0);
  EXPECT_LE(reading.hours, 23);
  EXPECT_GE(reading.minutes, 0);
  EXPECT_LE(reading.minutes, 59);
}

void ignore_alarm(int) {}

TEST(PosixClockTest, SleepingLastsUntilTheTimeEvenWhenInterrupted) {
  PosixClock clock;
  struct sigaction action {};
  action.sa_handler = ignore_alarm;
  sigemptyset(&action.sa_mask);
  struct sigaction previous {};
  ASSERT_EQ(::sigaction(SIGALRM, &action, &previous), 0);
  // Interruptions every millisecond while the sleep lasts.
  itimerval every_ms{{0, 1000}, {0, 1000}};
  ASSERT_EQ(::setitimer(ITIMER_REAL, &every_ms, nullptr), 0);

  const Clock::SteadyTime when = clock.steady_now() + std::chrono::milliseconds(30);
  clock.sleep_until(when);
  EXPECT_GE(clock.steady_now(), when);

  itimerval off{};
  ::setitimer(ITIMER_REAL, &off, nullptr);
  ::sigaction(SIGALRM, &previous, nullptr);

  // A time already past returns at once, and the steady clock never goes back.
  const Clock::SteadyTime now = clock.steady_now();
  clock.sleep_until(now - std::chrono::seconds(1));
  EXPECT_GE(clock.steady_now(), now);
}

}  // namespace
}  // namespace lotwright::host
