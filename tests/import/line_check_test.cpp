/*
 * Checks the two ways a finished transaction line is tested against how lotwright would read it.
 * reads_back_as takes one column and the decimal it should stand for, and tells whether the
 * program would get that same value. transaction_line_problems takes a whole line, built here with
 * transaction_line, and returns a list of messages that is empty for a good line.
 */
#include "import/line_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/transaction_columns.h"

namespace lotwright::importer {
namespace {

TEST(LineCheckTest, AColumnReadsBackAsTheDecimalMeantOrNot) {
  struct Case {
    std::string column;
    ExactDecimal meant;
    bool reads_back;
  };
  // A column fails when the reading ends early or gives another value. In 1,234.56 the comma ends
  // the number after the 1, while the blank in 1 234.56 is skipped and the full 1234.56 comes
  // back.
  const Case cases[] = {
      {"   2512.50", make_decimal(false, 251250, 2), true},
      {"  -1760.00", make_decimal(true, 1760, 0), true},
      {"16.6666667", make_decimal(false, 166666667, 7), true},
      {"      -120", make_decimal(true, 120, 0), true},
      {"0.00033333", make_decimal(false, 33333, 8), true},
      // The program stops at what cannot continue a number, and ignores blanks inside one.
      {"  1,234.56", make_decimal(false, 123456, 2), false},
      {"  1 234.56", make_decimal(false, 123456, 2), true},
      {"$1234.56", make_decimal(false, 123456, 2), false},
      {"1234.5", make_decimal(false, 123456, 2), false},
      {"1E999", make_decimal(false, 1, 0), false},  // "Overflow"
      {"1.5%", make_decimal(false, 15, 1), false},  // "Type mismatch"
  };
  for (const Case& c : cases) {
    EXPECT_EQ(reads_back_as(c.column, c.meant), c.reads_back) << c.column;
  }
}

TEST(LineCheckTest, TheProgramsRulesForALineAreApplied) {
  struct Case {
    std::string amount, price, shares;
    std::vector<std::string> problems;
  };
  const std::string leaves_out = ", and lotwright would leave the trade out";
  // The limit of 0.005 is itself allowed and is compared without the sign, so -0.005 passes and
  // -0.0049 does not. Amount and shares must agree in sign, while the price stays positive even in
  // a sale. Problems add up in the order amount, price, shares, as the row of three zeros shows.
  const Case cases[] = {
      {"500.00", "5.00", "100", {}},
      {"-960.00", "8.00", "-120", {}},
      {"0.01", "0.005", "0.005", {}},  // the least values the program keeps
      {"-0.01", "0.005", "-0.005", {}},
      {"0.00", "5.00", "100", {"the amount 0.00 is less than 0.005 in size" + leaves_out}},
      {"500.00", "0.004", "100", {"the price 0.004 is less than 0.005 in size" + leaves_out}},
      {"500.00", "5.00", "0.004", {"the shares 0.004 are less than 0.005 in size" + leaves_out}},
      {"500.00", "5.00", "0.0001", {"the shares 0.0001 are less than 0.005 in size" + leaves_out}},
      {"-500.00",
       "5.00",
       "-0.0049",
       {"the shares -0.0049 are less than 0.005 in size" + leaves_out}},
      {"-500.00",
       "5.00",
       "100",
       {"the amount and the shares have different signs, and lotwright would stop at the line"}},
      {"0",
       "0",
       "0",
       {"the amount 0 is less than 0.005 in size" + leaves_out,
        "the price 0 is less than 0.005 in size" + leaves_out,
        "the shares 0 are less than 0.005 in size" + leaves_out}},
      {"1E999",
       "5.00",
       "1.5%",
       {"the amount 1E999 ends lotwright with \"Overflow\"",
        "the shares 1.5% ends lotwright with \"Type mismatch\""}},
  };
  for (const Case& c : cases) {
    // The date is fixed and the description empty, so only the three numbers can cause a problem.
    const std::string line = transaction_line("860115", "", c.amount, c.price, c.shares);
    EXPECT_EQ(transaction_line_problems(line), c.problems) << line;
  }
  // One character short of 60, the line gets this single message and none about its blank number
  // columns.
  EXPECT_EQ(transaction_line_problems(std::string(59, ' ')),
            std::vector<std::string>{
                "the line is shorter than 60 characters, and lotwright would skip it"});
}

}  // namespace
}  // namespace lotwright::importer
