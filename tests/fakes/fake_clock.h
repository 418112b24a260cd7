// A clock for tests: time stands still until a test or a sleep moves it.
#pragma once

#include <chrono>

#include "host/clock.h"

namespace lotwright::testing {

class FakeClock : public host::Clock {
 public:
  host::TimeOfDay time_of_day() override {
    using namespace std::chrono;
    const auto since_midnight = start_of_day_ + (steady_ - SteadyTime{});
    const auto day = duration_cast<milliseconds>(hours{24});
    auto ms = duration_cast<milliseconds>(since_midnight) % day;
    host::TimeOfDay t;
    t.hours = static_cast<int>(ms / hours{1});
    ms %= hours{1};
    t.minutes = static_cast<int>(ms / minutes{1});
    ms %= minutes{1};
    t.seconds = static_cast<int>(ms / seconds{1});
    ms %= seconds{1};
    t.hundredths = static_cast<int>(ms.count() / 10);
    return t;
  }
  SteadyTime steady_now() override { return steady_; }
  void sleep_until(SteadyTime when) override {
    if (when > steady_) steady_ = when;
  }

  // The time of day that steady time zero stands for.
  void set_time_of_day(std::chrono::milliseconds since_midnight) { start_of_day_ = since_midnight; }
  void advance(std::chrono::milliseconds by) { steady_ += by; }

 private:
  std::chrono::milliseconds start_of_day_{std::chrono::hours{12}};
  SteadyTime steady_{};
};

}  // namespace lotwright::testing
