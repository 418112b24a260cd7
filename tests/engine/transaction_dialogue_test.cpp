// Reading the transaction file from its channel, and the fault dialogue on the console.
#include "engine/transaction_dialogue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/dialogue_answers.h"
#include "engine/transaction_reading.h"
#include "engine_test_support.h"
#include "support/run/program_end.h"
#include "support/run/run_failure.h"

namespace lotwright {
namespace {

using testing::ConsoleRig;
using testing::failure_of;
using testing::ReadingRig;
using testing::screen_row;
using testing::transaction_text;

// Amount and shares are both positive, so the line counts as a purchase. Everything but the date
// is fixed, which leaves the date as the one reason such a line could be faulted.
std::string bought(std::string_view date) {
  return transaction_text(date, "BOUGHT", "500.00", "5.00", "100");
}
// The minus signs on both amount and shares make the line a liquidation. With a sign on just one
// of them it would raise the mixed-signs fault instead.
std::string sold(std::string_view date) {
  return transaction_text(date, "SOLD", "-5.00", "5.00", "-1");
}

// The dates stored, purchases first and then liquidations.
std::vector<std::string> stored_dates(const TransactionLists& lists) {
  // File order is kept within each list but not between them: a sale dated before a purchase still
  // comes out after it here.
  std::vector<std::string> dates;
  for (const auto& lot : lists.purchases) dates.emplace_back(lot.date);
  for (const auto& sale : lists.liquidations) dates.emplace_back(sale.date);
  return dates;
}

// The transaction channel read to its end as the driver reads it: with the dialogue's
// answers and list limits.
void read_transactions(ReadingRig& rig, TransactionLists& lists) {
  // The answers object sends faults to the rig's console, so a test whose file has a faulty line
  // must queue the keys before calling this. A cancelled dialogue or a full list leaves by an
  // exception, and the caller's lists keep what was stored up to then.
  DialogueAnswers answers(rig.console, rig.channels);
  TransactionFileReading reading(lists, answers, dialogue_list_limits);
  rig.channels.read_lines(transaction_channel, reading);
}

// This line would pass the reader's own checks. The dialogue shows whatever line and message it is
// handed, without judging them, so one text serves for different messages.
const std::string faulty_line =
    transaction_text("870201", "BOUGHT 100 ACME", "500.00", "5.00", "100");

TEST(ReportTransactionError, ShowsTheLineUnderTheGuideAndAsks) {
  ConsoleRig rig;
  rig.console.clear_screen();
  // Every row is filled edge to edge, so any row the dialogue failed to clear would show its #
  // marks in the comparison below.
  for (int row = 0; row < 25; ++row) rig.console.print_line(std::string(80, '#'));
  // The key presses are queued first because the call below does not return until it has read an
  // answer.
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
  // All 25 rows are compared, not just the nine with text: rows 10 to 25 must be blank, which
  // shows that the screen was cleared before the dialogue was printed.
  for (int row = 1; row <= 25; ++row) {
    SCOPED_TRACE("row " + std::to_string(row));
    // Screen rows count from 1 and the vector from 0: row 9 takes index 8, the last text, while
    // row 10 gives index 9, equal to the size, and so expects a blank row.
    const std::size_t index = static_cast<std::size_t>(row - 1);
    EXPECT_EQ(rig.row(row), screen_row(index < expected.size() ? expected[index] : ""));
  }
  // The question and its echoed answer stand on row 9, and the Enter key moves the cursor to the
  // start of row 10.
  EXPECT_EQ(rig.console.screen().cursor_row, 10);
  EXPECT_EQ(rig.console.screen().cursor_column, 1);
}

// The cases pin down how an answer is judged: once quotes are off, the first character that is not
// a blank decides, in upper or lower case. "Cancel" therefore cancels, "IC" does not, and an empty
// answer counts as Ignore.
TEST(ReportTransactionError, CancelEndsTheProgramAndAnythingElseIgnores) {
  struct Case {
    const char* keys;
    bool cancel;
  };
  const Case cases[] = {
      {"C\r", true},  {"c\r", true},  {"Cancel\r", true},  {"  c\r", true}, {"\"C\"\r", true},
      {"I\r", false}, {"i\r", false}, {"\r", false},       {"x\r", false},  {"IC\r", false},
      {" \r", false}, {"1\r", false}, {"a, b\rC\r", true},  // refused by the console, then answered
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    ConsoleRig rig;
    rig.terminal.type(c.keys);
    // Cancel leaves the dialogue by throwing ProgramEnd, while Ignore is a plain return. A caller
    // that catches too widely would turn Cancel into Ignore.
    if (c.cancel) {
      EXPECT_THROW(report_transaction_error(rig.console, faulty_line,
                                            "Amount and shares must have the same sign"),
                   ProgramEnd);
    } else {
      EXPECT_NO_THROW(report_transaction_error(rig.console, faulty_line,
                                               "Amount and shares must have the same sign"));
    }
    // An empty queue shows that the dialogue read its whole answer. For "a, b\rC\r" it also shows
    // that the question was put a second time, since otherwise "C\r" would be left over.
    EXPECT_TRUE(rig.terminal.events.empty()) << "keys left over";
  }
}

TEST(ReadTransactions, ReadsTheWorkedExampleFile) {
  ReadingRig rig;
  rig.console.clear_screen();
  // The guide line goes through the reader like any other line and is passed over because its
  // number columns hold no value. No keys are queued, since no line here should raise a fault.
  rig.open_transactions(
      "YYMMDD DDDDDDDDDDDDDDDDDDDDD AAAAAAAAAA PPPPPPPPPP SSSSSSSSS\r\n"
      "860115 BOUGHT 100 ACME           500.00       5.00       100\r\n"
      "860910 BOUGHT 50 ACME            300.00       6.00        50\r\n"
      "870301 SOLD 120 ACME            -960.00       8.00      -120\r\n");
  TransactionLists lists;
  read_transactions(rig, lists);
  EXPECT_EQ(stored_dates(lists), (std::vector<std::string>{"860115", "860910", "870301"}));
  // The file has -960.00, but a liquidation is stored with its sign turned. Comparing bits demands
  // the exact double, with no tolerance.
  EXPECT_EQ(testing::bits(lists.liquidations.at(0).amount), testing::bits(960.0));
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(rig.row_text(row), "") << "row " << row;
}

TEST(ReadTransactions, TakesTheLinesTheChannelDelivers) {
  struct Case {
    const char* name;
    std::string contents;
    std::vector<std::string> dates;
  };
  const std::string first = bought("870101");
  const std::string second = bought("870102");
  // A line needs 60 characters to count. In the case of a SUB inside a line, the second line
  // breaks off after 40, so it is passed over as short, and nothing behind the SUB is read. Blank
  // lines that arise from mixed line ends are harmless for the same reason.
  const std::vector<Case> cases = {
      {"an empty file", "", {}},
      {"lines ending in CR LF", first + "\r\n" + second + "\r\n", {"870101", "870102"}},
      {"a last line without a line end", first + "\r\n" + second, {"870101", "870102"}},
      {"lines ending in CR alone", first + "\r" + second + "\r", {"870101", "870102"}},
      {"empty and short lines between",
       "\r\n\r\n" + first + "\r\n  \r\n" + second,
       {"870101", "870102"}},
      {"a SUB after a whole line ends the file",
       first + "\r\n" + second + "\x1A" + "\r\n" + bought("870103") + "\r\n",
       {"870101", "870102"}},
      {"a SUB inside a line leaves it short",
       first + "\r\n" + second.substr(0, 40) + "\x1A" + second.substr(40) + "\r\n",
       {"870101"}},
      {"lines ending in LF alone", first + "\n" + second + "\n", {"870101", "870102"}},
      {"line ends mixed",
       first + "\n\r" + second + "\r\n\n" + bought("870103") + "\r",
       {"870101", "870102", "870103"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReadingRig rig;
    rig.open_transactions(c.contents);
    TransactionLists lists;
    read_transactions(rig, lists);
    EXPECT_EQ(stored_dates(lists), c.dates);
    // The channel must report its end even when a SUB stopped the reading with bytes of the file
    // still to come.
    EXPECT_TRUE(rig.channels.channel_at_end(transaction_channel));
  }
}

TEST(ReadTransactions, IgnoreDropsTheLineAndReadingGoesOn) {
  ReadingRig rig;
  rig.open_transactions(bought("870301") + "\r\n" + bought("870201") + "\r\n" + bought("870215") +
                        "\r\n");
  // One answer is enough for three lines. The ignored 870201 becomes the date to compare with, so
  // 870215 is in order although it lies before the stored 870301.
  rig.terminal.type("I\r");
  TransactionLists lists;
  read_transactions(rig, lists);
  EXPECT_EQ(stored_dates(lists), (std::vector<std::string>{"870301", "870215"}));
  // The dialogue's text stays on the screen.
  EXPECT_EQ(rig.row_text(5), bought("870201"));
  EXPECT_EQ(rig.row_text(7), "File is not in date order");
  EXPECT_TRUE(rig.terminal.events.empty());
}

TEST(ReadTransactions, CancelEndsTheProgramAtOnce) {
  ReadingRig rig;
  // The second line has amount 100 and shares -10, which raises the fault. The third is a good
  // purchase, there to show that nothing is stored after Cancel.
  rig.open_transactions(bought("870301") + "\r\n" +
                        transaction_text("870302", "", "100", "10", "-10") + "\r\n" +
                        bought("870303") + "\r\n");
  rig.terminal.type("c\r");
  TransactionLists lists;
  EXPECT_THROW(read_transactions(rig, lists), ProgramEnd);
  // The purchase stored before the fault stays in the list, as the exception does not undo earlier
  // lines.
  EXPECT_EQ(stored_dates(lists), (std::vector<std::string>{"870301"}));
  EXPECT_EQ(rig.row_text(7), "Amount and shares must have the same sign");
}

TEST(ReadTransactions, TheHundredAndFirstOfAListEndsTheProgram) {
  struct Case {
    const char* name;
    std::string line;
    const char* message;
  };
  const Case cases[] = {
      {"purchases", bought("870301"), "Too many purchases, program maximum is 100"},
      {"liquidations", sold("870301"), "Too many liquidations, program maximum is 100"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReadingRig rig;
    rig.console.clear_screen();
    rig.console.print_line("                             Lotwright");
    std::string contents;
    // Equal dates are in order, so one line repeated 101 times meets no fault before the list
    // limit.
    for (int i = 0; i < 101; ++i) contents += c.line + "\r\n";
    rig.open_transactions(contents);
    TransactionLists lists;
    EXPECT_THROW(read_transactions(rig, lists), ProgramEnd);
    // The lines are of one kind, so the sum is the size of the one list in use: 100 rows stored
    // and the 101st refused.
    EXPECT_EQ(lists.purchases.size() + lists.liquidations.size(), 100u);
    // The message stands on row 1, where the heading was, so the screen was cleared first. The
    // limit ends the program without a question, which is why no keys are queued.
    EXPECT_EQ(rig.row(1), screen_row(c.message));
    for (int row = 2; row <= 25; ++row) EXPECT_EQ(rig.row_text(row), "") << "row " << row;
    EXPECT_EQ(rig.console.screen().cursor_row, 2);
  }
}

TEST(ReadTransactions, FailuresOfTheNumbersAndTheChannelPassThrough) {
  struct Case {
    const char* name;
    std::string contents;
    host::HostError read_error;
    const char* failure;
  };
  const std::string first = bought("870101") + "\r\n";
  const Case cases[] = {
      {"amount 1E999", first + transaction_text("870102", "", "1E999", "5.00", "100"),
       host::HostError::none, "Overflow"},
      {"amount 12.5%", first + transaction_text("870102", "", "12.5%", "5.00", "100"),
       host::HostError::none, "Type mismatch"},
      {"a read refused after the first block", first + bought("870102"),
       host::HostError::access_refused, "Path/File access error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReadingRig rig;
    rig.open_transactions(c.contents);
    // The entry exists only once open_transactions has made it, so these settings must follow that
    // call. In the first two cases the error is none and the count beside it has no effect.
    rig.files.entries.at("/home/user/trades.txt").read_error = c.read_error;
    rig.files.entries.at("/home/user/trades.txt").read_error_after = 1;
    TransactionLists lists;
    EXPECT_EQ(failure_of([&] { read_transactions(rig, lists); }), c.failure);
    // The line before the failure was already stored and stays stored, also when the channel
    // itself fails after its first block.
    EXPECT_EQ(stored_dates(lists).at(0), "870101");
  }
}

TEST(ReadTransactions, AChannelThatIsNotOpenFails) {
  // The rig is used without open_transactions, so the failure must come from the channel and not
  // from a line.
  ReadingRig rig;
  TransactionLists lists;
  EXPECT_EQ(failure_of([&] { read_transactions(rig, lists); }), "Bad file name or number");
}

}  // namespace
}  // namespace lotwright
