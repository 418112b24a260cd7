#include "import/date_detection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lotwright::importer {
namespace {

std::string found_of(const std::vector<std::string>& dates) {
  DateFormatFinder finder;
  for (std::size_t i = 0; i < dates.size(); ++i) finder.take(i + 2, dates[i]);
  std::string problem;
  const auto format = finder.found(problem);
  return format ? format->text() : problem;
}

TEST(DateDetectionTest, TheFormatIsTheOneThatReadsEveryDate) {
  const struct {
    std::vector<std::string> dates;
    std::string found;
  } cases[] = {
      {{"2024-03-15", "2024-03-16T10:30:00Z"}, "%Y-%m-%d"},
      {{"03/15/2024", "03/04/2024"}, "%m/%d/%Y"},  // 15 is no month
      {{"15/03/2024", "04/03/2024"}, "%d/%m/%Y"},
      {{"3/5/24", "12/31/24"}, "%m/%d/%y"},
      {{"15.03.2024 13:01:45"}, "%d.%m.%Y"},
      {{"20230522"}, "%Y%m%d"},
      {{"02-Jan-2025", "30-Dec-2024"}, "%d-%b-%Y"},
      {{"Mar 15, 2024"}, "%b %d, %Y"},
      {{"07/15/2024 as of 07/12/2024", "08/20/2024"}, "%m/%d/%Y"},
      // A footer's text is no date and tells nothing.
      {{"05/13/2024", "Transactions Total"}, "%m/%d/%Y"},
      // Read alike by two formats, the first.
      {{"05/05/2024"}, "%m/%d/%Y"},
      {{}, "%Y-%m-%d"},
      {{"03/04/2024", "05/06/2024"},
       "the dates fit both %m/%d/%Y and %d/%m/%Y, which read them differently (line 2 writes "
       "'03/04/2024'); give --date-format"},
      // A year of two digits may stand first too: 24-01-02 is 2 January 2024 or 24 January
      // 2002, which the dates alone tell only where a first part cannot be a day.
      {{"99-12-31", "00-01-03"}, "%y-%m-%d"},
      {{"24-01-02", "24-01-15"},
       "the dates fit both %d-%m-%y and %y-%m-%d, which read them differently (line 2 writes "
       "'24-01-02'); give --date-format"},
      {{"31.12.24", "15.03.25"},
       "the dates fit both %d.%m.%y and %y.%m.%d, which read them differently (line 2 writes "
       "'31.12.24'); give --date-format"},
      {{"2024-03-15", "15.03.2024"},
       "the dates are not all written in one format (line 3 writes '15.03.2024'); give "
       "--date-format"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(found_of(c.dates), c.found) << testing::PrintToString(c.dates);
  }
}

}  // namespace
}  // namespace lotwright::importer
