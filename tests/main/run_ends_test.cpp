// Whole runs on fake hosts, as a script sees them: the exit status of each end, and what
// goes to standard error, with standard output the terminal and redirected.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "fakes/fake_clock.h"
#include "fakes/fake_file_system.h"
#include "fakes/fake_printers.h"
#include "fakes/fake_speaker.h"
#include "fakes/fake_terminal.h"
#include "main/program_driver.h"

namespace lotwright {
namespace {

using testing::FakeClock;
using testing::FakeFileSystem;
using testing::FakePrinters;
using testing::FakeSpeaker;
using testing::FakeTerminal;

// Builds one line in the columns of worked_example: amount right-aligned in 10 columns, shares in
// 9, the price fixed at 1.00. "10.00" gets 5 blanks before it and "1" gets 8. A text longer than
// its field must not be passed, since the unsigned subtraction would wrap to a huge length.
std::string trade(const std::string& date, const std::string& amount, const std::string& shares) {
  std::string line = date + " TRADE                 ";
  line += std::string(10 - amount.size(), ' ') + amount + "       1.00 ";
  line += std::string(9 - shares.size(), ' ') + shares;
  return line + "\r\n";
}

std::string repeated(const std::string& line, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += line;
  return text;
}

// Sales have a minus sign on both amount and shares. 100 + 50 - 120 leaves 30 shares held, so no
// sale here is uncovered.
const std::string worked_example =
    "860115 BOUGHT 100 ACME           500.00       5.00       100\r\n"
    "860910 BOUGHT 50 ACME            300.00       6.00        50\r\n"
    "870301 SOLD 120 ACME            -960.00       8.00      -120\r\n";
// 150 bought, 170 sold: the second sale sells 20 more shares than are held.
const std::string uncovered =
    worked_example + "870401 SOLD 50 ACME             -500.00      10.00       -50\r\n";
// Also becomes part of a regular expression in the last test, so it must stay free of characters
// with a special meaning there.
const std::string uncovered_line =
    "lotwright: the sale of 870401 sells 20 more shares than are held; they are in no row of "
    "the report\n";

struct Case {
  const char* name;
  std::string trades;
  std::string keys;  // after the start screen
  int status;
  // Standard error with standard output redirected, and with it the terminal.
  std::string redirected_errors;
  // With standard output the terminal, a message the screen shows is not repeated here, but an
  // uncovered sale is still told.
  std::string terminal_errors;
};

// Each call builds new fakes, so no run sees another's keys or files. The errors argument is
// overwritten after the run, so one string can serve several calls.
int run_once(const Case& c, bool output_is_terminal, std::string& errors) {
  FakeClock clock;
  FakeTerminal terminal(true, output_is_terminal);
  terminal.link_clock(clock);
  FakeSpeaker speaker;
  FakeFileSystem files;
  FakePrinters printers;
  files.add_file("/home/user/TRADES.TXT", c.trades);
  // A key more, for the fatal report's "Hit any key to return to system".
  terminal.type("\r" + c.keys + " ");
  const int status = run_program(Host{terminal, clock, speaker, files, printers});
  errors = terminal.standard_error;
  return status;
}

TEST(RunEnds, EachEndHasItsStatusAndTellsStandardErrorWhatTheScreenShows) {
  const std::string report = "N\rreport.txt\rACME\r";
  // Each refused line is wrong in one way: 860101 follows 870301, February 1987 has no 29th day,
  // and 10.00 stands beside -1. The 101 equal lines pass the maximum of 100 by one. With the year
  // limit 86, the 1987 sale is left out of the report, yet its line still goes to standard error.
  const std::vector<Case> cases = {
      {"the report", worked_example, "trades.txt\r" + report, 0, "", ""},
      {"END", worked_example, "END\r", 0, "", ""},
      {"a break", worked_example, "trades.txt\r\x03", 0, "", ""},
      {"Cancel at a line out of date order", worked_example + trade("860101", "10.00", "1"),
       "trades.txt\rC\r", 80, "lotwright: File is not in date order\n", ""},
      {"Cancel at a date that names no day", trade("870229", "10.00", "1"), "trades.txt\rc\r", 80,
       "lotwright: Date is not a calendar date\n", ""},
      {"Cancel at mixed signs", trade("870101", "10.00", "-1"), "trades.txt\rCancel\r", 80,
       "lotwright: Amount and shares must have the same sign\n", ""},
      {"the 101st purchase", repeated(trade("870101", "10.00", "1"), 101), "trades.txt\r", 81,
       "lotwright: Too many purchases, program maximum is 100\n", ""},
      {"the 101st sale", repeated(trade("870101", "-10.00", "-1"), 101), "trades.txt\r", 82,
       "lotwright: Too many liquidations, program maximum is 100\n", ""},
      {"a report with an uncovered sale", uncovered, "trades.txt\r" + report, 0, uncovered_line,
       uncovered_line},
      {"a year limit that leaves it out", uncovered, "trades.txt\rY\r86\rreport.txt\rACME\r", 0,
       uncovered_line, uncovered_line},
      {"a break after matching", uncovered, "trades.txt\r\x03", 0, uncovered_line, uncovered_line},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The status must be the same both ways; only the text on standard error may differ.
    for (const bool output_is_terminal : {false, true}) {
      SCOPED_TRACE(output_is_terminal ? "standard output the terminal" : "redirected");
      std::string errors;
      EXPECT_EQ(run_once(c, output_is_terminal, errors), c.status);
      EXPECT_EQ(errors, output_is_terminal ? c.terminal_errors : c.redirected_errors);
    }
  }
}

// A failure after matching: the uncovered sale first, then the failure's line.
TEST(RunEnds, AnUncoveredSaleIsNamedBeforeAFailureReport) {
  // KYBD: is given as the report file, so the run fails only after matching. The two error texts
  // stay empty because run_once does not read them and the test compares the output itself.
  const Case c{"a failure", uncovered, "trades.txt\rN\rKYBD:\r", 54, "", ""};
  std::string errors;
  EXPECT_EQ(run_once(c, false, errors), 54);
  // regex_match must cover the whole text, so an extra or missing line fails. The address is
  // checked by form only, as two groups of four hexadecimal digits.
  EXPECT_TRUE(std::regex_match(
      errors, std::regex(uncovered_line +
                         "lotwright: Bad file mode in line 0 of module LOTWRITE at address "
                         "[0-9A-F]{4}:[0-9A-F]{4}\n")))
      << errors;
  EXPECT_EQ(run_once(c, true, errors), 54);
  EXPECT_EQ(errors, uncovered_line);
}

}  // namespace
}  // namespace lotwright
