// The year a year answer names.
#include "engine/year_limit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace lotwright {
namespace {

TEST(YearOfAnswer, TwoDigitsAreTheYearsOfTheDatesAndFourDigitsCountFrom1900) {
  struct Case {
    int answer;
    std::optional<int> year;  // counted from 1900; none: refused
  };
  // Answers from 0 to 70 gain 100, so 24 gives 124; 71 to 1900 stand; above 1900, 1900 is taken
  // off and a remainder of 70 or less is refused, as 1970 leaves 70. Both ends of the 16-bit range
  // are tried.
  const Case cases[] = {
      {-32768, {}}, {-1, {}},    {0, 100},     {24, 124},   {70, 170},      {71, 71},
      {99, 99},     {100, 100},  {1900, 1900}, {1901, {}},  {1970, {}},     {1971, 71},
      {1987, 87},   {2000, 100}, {2024, 124},  {2070, 170}, {32767, 30867},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    const std::optional<std::int16_t> year = year_of_answer(static_cast<std::int16_t>(c.answer));
    EXPECT_EQ(year, c.year);
  }
}

}  // namespace
}  // namespace lotwright
