#include "engine/date_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace lotwright {
namespace {

using namespace std::string_view_literals;

TEST(DateTextTest, HoldsUpToSixCharactersExactlyAsGiven) {
  for (const std::string_view text :
       {""sv, "8"sv, "86011"sv, "860115"sv, " 60115"sv, "8601\0\0"sv, "\xff\xfe-+.e"sv}) {
    SCOPED_TRACE(std::string(text));
    const DateText date(text);
    EXPECT_EQ(date.view(), text);
    EXPECT_EQ(date.size(), text.size());
    EXPECT_EQ(date, DateText(std::string(text)));
  }
  EXPECT_EQ(DateText("8601151"sv).view(), "860115");  // a longer text keeps its first six
}

// Equal values are equal texts: the room past a shorter text never makes two dates equal
// that differ, nor two equal ones differ.
TEST(DateTextTest, DatesAreEqualExactlyWhenTheirTextsAre) {
  const std::string_view texts[] = {""sv,       "\0"sv,     "8601"sv, "8601\0\0"sv,
                                    "860115"sv, "860116"sv, "96011"sv};
  for (const std::string_view a : texts) {
    for (const std::string_view b : texts) {
      EXPECT_EQ(DateText(a) == DateText(b), a == b) << std::string(a) << " " << std::string(b);
    }
  }
  DateText reused("860115");
  reused = DateText("86");
  EXPECT_EQ(reused, DateText("86"));
}

}  // namespace
}  // namespace lotwright
