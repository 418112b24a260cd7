// Reading the transaction file from its channel, and the fault dialogue on the console.
#include "engine/transactions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_test_support.h"
#include "support/program_end.h"

namespace lotwright {
namespace {

using testing::ConsoleRig;
using testing::screen_row;
using testing::transaction_text;

// Both tests hand this one line to the dialogue with different reasons, because the dialogue
// prints the reason it is given.
const std::string faulty_line =
    transaction_text("870201", "BOUGHT 100 ACME", "500.00", "5.00", "100");

TEST(ReportTransactionError, ShowsTheLineUnderTheGuideAndAsks) {
  ConsoleRig rig;
  rig.console.clear_screen();
  // Dirties the screen first, so that the blank rows expected below show that the dialogue clears
  // it.
  for (int row = 0; row < 25; ++row) rig.console.print_line(std::string(80, '#'));
  // The answer is queued before the call, because the dialogue reads it before returning.
  rig.terminal.type("I\r");

  report_transaction_error(rig.console, faulty_line, "File is not in date order");

  const std::vector<std::string> expected = {
      "                            Lotwright",
      "",
      "Error in the following transactions:",
      "YYMMDD DDDDDDDDDDDDDDDDDDDDD AAAAAAAAAA PPPPPPPPPP SSSSSSSSS",
      "870201 BOUGHT 100 ACME           500.00       5.00       100",
      "",
      "File is not in date order",
      "",
      "Ignore(I) or Cancel(C) ? I",
  };
  // Rows count from 1 and the vector from 0: row 9 takes expected[8], and rows 10 to 25 must be
  // blank.
  for (int row = 1; row <= 25; ++row) {
    SCOPED_TRACE("row " + std::to_string(row));
    const std::size_t index = static_cast<std::size_t>(row - 1);
    EXPECT_EQ(rig.row(row), screen_row(index < expected.size() ? expected[index] : ""));
  }
  // Enter after the answer on row 9 leaves the cursor at the start of row 10.
  EXPECT_EQ(rig.console.screen().cursor_row, 10);
  EXPECT_EQ(rig.console.screen().cursor_column, 1);
}

TEST(ReportTransactionError, CancelEndsTheProgramAndAnythingElseIgnores) {
  struct Case {
    const char* keys;
    bool cancel;
  };
  // The first letter decides, in either case, once leading blanks and quotes are dropped: "Cancel"
  // ends the program, while "IC" and an empty answer ignore the fault.
  const Case cases[] = {
      {"C\r", true},  {"c\r", true},  {"Cancel\r", true},  {"  c\r", true}, {"\"C\"\r", true},
      {"I\r", false}, {"i\r", false}, {"\r", false},       {"x\r", false},  {"IC\r", false},
      {" \r", false}, {"1\r", false}, {"a, b\rC\r", true},  // refused by the console, then answered
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    ConsoleRig rig;
    rig.terminal.type(c.keys);
    if (c.cancel) {
      EXPECT_THROW(report_transaction_error(rig.console, faulty_line,
                                            "Amount and shares must have the same sign"),
                   ProgramEnd);
    } else {
      EXPECT_NO_THROW(report_transaction_error(rig.console, faulty_line,
                                               "Amount and shares must have the same sign"));
    }
    // Shows that the whole script was read: stopping at the refused "a, b" would leave C and Enter
    // queued.
    EXPECT_TRUE(rig.terminal.events.empty()) << "keys left over";
  }
}

}  // namespace
}  // namespace lotwright
