// The line that names a sale whose shares no purchase covers.
#include "engine/uncovered_sale.h"

#include <gtest/gtest.h>

namespace lotwright {
namespace {

TEST(DescribeUncoveredSale, NamesTheSaleAndItsSharesAsTheReportRoundsThem) {
  struct Case {
    double shares;
    const char* text;
  };
  const Case cases[] = {
      {20.0, "20"},
      {12.5, "12.5"},
      {0.25, "0.25"},
      {1.0 / 3.0, "0.333"},
      {0.0005000000237487257, "0.001"},  // the least a sale can leave uncovered
      {2.0005, "2.001"},                 // halves of a thousandth go up, as in the report
      {9999999.999, "9999999.999"},
      {12345678.0, "%12345678"},  // wider than the report's column
      // Wider still: the column's exponential form, whose last zeros are the exponent's.
      {999999999999999.0, "% 100000.000D+10"},
      {1e25, "% 100000.000D+20"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(describe_uncovered_sale({"260105", c.shares}),
              std::string("the sale of 260105 sells ") + c.text +
                  " more shares than are held; they are in no row of the report");
  }
}

}  // namespace
}  // namespace lotwright
