// The command's run over fakes: its report is the dialogue's byte for byte, its CSV rows
// add up to the report's totals, and every bad line, unreadable file and refused
// destination is named on standard error with nothing written.
#include "main/command_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine_test_support.h"
#include "main/command_answers.h"
#include "main/command_test_support.h"
#include "sweep_size.h"

namespace lotwright {
namespace {

using testing::CommandRig;
using testing::DialogueRig;
using testing::transaction_text;

// The path appears a second time in bad_line_start, and the two must change together. The dialogue
// is given the bare name trades.txt and reads the same file.
constexpr std::string_view trades_path = "/home/user/trades.txt";

// The amount stays 500.00 whatever number of shares is passed. With the default of 100 it agrees
// with the price of 5.00.
std::string bought(std::string_view date, std::string_view shares = "100") {
  return transaction_text(date, "BOUGHT", "500.00", "5.00", shares);
}
// A sale has its amount and its shares both negative, so a caller passes the shares with their
// minus sign. Against a default purchase the gain is 750.00 - 500.00 = 250.00.
std::string sold(std::string_view date, std::string_view shares = "-100") {
  return transaction_text(date, "SOLD", "-750.00", "7.50", shares);
}

// The lines of a text, each ended by CR LF, LF or CR.
std::vector<std::string> lines_of(std::string_view text) {
  // CR LF is removed as a pair, otherwise it would add an empty line. A real empty line is kept as
  // an empty string, and an end after the last line adds nothing: "a\r\n\nb" gives a, an empty
  // string and b.
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find_first_of("\r\n"), text.size());
    lines.emplace_back(text.substr(0, end));
    text.remove_prefix(end);
    if (text.starts_with("\r\n")) {
      text.remove_prefix(2);
    } else if (!text.empty()) {
      text.remove_prefix(1);
    }
  }
  return lines;
}

// A transaction file within the dialogue's limits: purchases and sales of whole and
// fractional shares over calendar dates from 1984 to 2006 in date order, with comment and
// short lines, lines out of date order, with mixed signs and with no calendar date among
// them, and sales that sell more than is held; lines end in CR LF, LF or CR.
class RandomTrades {
 public:
  // The same seed gives the same files in the same order, so a file that fails can be made again
  // from its number.
  explicit RandomTrades(std::uint64_t seed) : rng_(seed) {}

  std::string file() {
    std::string text;
    // Years count from 1900, so the start lies between 84 and 101, which is 2001. The count goes
    // on past 99, and date_text cuts it to two digits.
    int year = 84 + static_cast<int>(next(18));
    int month = 1 + static_cast<int>(next(12));
    int day = 1 + static_cast<int>(next(28));
    int purchases = 0;
    int sales = 0;
    double held = 0;
    const int count = 1 + static_cast<int>(next(150));
    const std::string_view line_end = std::array{"\r\n", "\n", "\r"}[next(3)];
    // Stops at 100 purchases or 100 sales because the dialogue has to read the file too, and it
    // refuses the 101st purchase.
    for (int i = 0; i < count && purchases < 100 && sales < 100; ++i) {
      // Moves on by 0 to 39 days, with months taken as 28 days long so that each resulting day
      // exists in the calendar. Day 20 plus 30 is 50, which becomes day 22 of the next month. A
      // step of 0 puts two trades on one day.
      day += static_cast<int>(next(40));
      while (day > 28) {
        day -= 28;
        if (++month > 12) {
          month = 1;
          ++year;
        }
      }
      const std::string date = date_text(year, month, day);
      // The values 0 to 3 choose the four odd kinds of line, one chance in twenty for each. The
      // other sixteen make an ordinary trade.
      const std::uint64_t kind = next(20);
      if (kind == 0) {
        text += "; a note about the account";
      } else if (kind == 1) {
        // Out of date order: a day of the year before.
        text += trade(date_text(year - 1, month, day), held > 10 && next(2) == 0, held);
      } else if (kind == 2) {
        // A negative amount with positive shares is a fault that both programs must find.
        text += transaction_text(date, "MIXED SIGNS", "-100.00", "5.00", "20");
      } else if (kind == 3) {
        // The 30th of February passes as six digits but is no day of the calendar.
        text += transaction_text(date_text(year, 2, 30), "NO SUCH DAY", "100.00", "5.00", "20");
      } else {
        // A sale needs shares in hand and then comes up two times in five, so holdings tend to
        // build up and later sales find lots to match.
        const bool sale = held > 0 && next(5) < 2;
        text += trade(date, sale, held);
        // The conditional yields the counter itself and not a copy, so the increment reaches the
        // right one. The limits in the loop's condition depend on these counts.
        ++(sale ? sales : purchases);
      }
      text += line_end;
    }
    return text;
  }

 private:
  static std::string date_text(int year, int month, int day) {
    char text[16];
    // The remainder turns 101 into 01, so the fifth of March 2001 is written 010305.
    std::snprintf(text, sizeof text, "%02d%02d%02d", year % 100, month, day);
    return text;
  }
  // A trade of about the price of the others, its amount two decimals; a sale mostly within
  // what is held, sometimes more.
  std::string trade(const std::string& date, bool sale, double& held) {
    // One trade in four has a fractional number of shares, from 0.001 to 99.999. The others have
    // whole shares from 1 to 400.
    double shares = next(4) == 0 ? static_cast<double>(1 + next(99999)) / 1000 : 1.0 + next(400);
    // One sale in eight asks for 1 to 50 shares more than are held: with 30 held, from 31 to 80.
    // The rest are cut down to what is there.
    if (sale)
      shares = next(8) == 0 ? held + 1 + static_cast<double>(next(50)) : std::min(shares, held);
    // The caller's count is changed through the reference. It stops at zero when a sale asks for
    // too much, and since an ordinary sale needs a count above zero, a purchase has to come before
    // the next one.
    held = std::max(0.0, held + (sale ? -shares : shares));
    const double price = static_cast<double>(1000 + next(90000)) / 1000;
    // The price lies between 1.000 and 90.999, and the factor runs from 0.970 to 1.029. The amount
    // therefore differs a little from price times shares, as it would with a commission.
    const double amount = shares * price * (0.97 + static_cast<double>(next(60)) / 1000);
    return testing::trade_text(date, sale, amount, price, shares);
  }
  // Gives a number from 0 to bound - 1. The bound must be above 0, since a remainder by zero is
  // undefined.
  std::uint64_t next(std::uint64_t bound) { return rng_() % bound; }

  std::mt19937_64 rng_;
};

// A year answer for a file: none, or one of its sale years written as two or four digits.
std::optional<std::string> random_year(std::mt19937_64& rng, const std::string& file) {
  // About one file in three is run without a year, which covers the dialogue's N answer and the
  // command without --year.
  if (rng() % 3 == 0) return std::nullopt;
  std::vector<int> years;
  for (const std::string& line : lines_of(file)) {
    // The length and the word SOLD keep notes and other lines away from std::stoi, which throws on
    // text that does not begin with a number. The first two characters of a trade line are its
    // year.
    if (line.size() >= 60 && line.find("SOLD") != std::string::npos) {
      years.push_back(std::stoi(line.substr(0, 2)));
    }
  }
  if (years.empty()) return "1990";
  const int year = years[rng() % years.size()];
  // Two digits as the dates write them (24 for 2024), or four.
  if (rng() % 2 == 0) return std::to_string(year);
  // Years up to 70 belong to the century from 2000, as they do for --year: 5 becomes 2005 and 87
  // becomes 1987. Both spellings must lead to the same report.
  return std::to_string(year <= 70 ? 2000 + year : 1900 + year);
}

// What the two runs wrote, the reports apart from the errors, so that the test can compare them in
// pairs.
struct Compared {
  std::string command_report;
  std::string dialogue_report;
  std::string command_errors;
  std::string dialogue_errors;
};

// The lines of standard error that begin with `start`.
std::string lines_beginning(const std::string& errors, std::string_view start) {
  // Line ends come out as a plain newline, and the order is kept. The result can therefore be
  // joined with other such parts and compared with the whole of standard error.
  std::string found;
  for (const std::string& line : lines_of(errors)) {
    if (line.starts_with(start)) found += line + "\n";
  }
  return found;
}

constexpr std::string_view bad_line_start = "lotwright: /home/user/trades.txt:";
constexpr std::string_view uncovered_start = "lotwright: the sale of ";

// The same file through the command (bad lines ignored) and through the dialogue (each
// bad line answered I), with the same year answer and security.
Compared run_both(const std::string& file, const std::optional<std::string>& year) {
  CommandRig command;
  command.files.add_file(std::string(trades_path), file);
  // The views refer to constants, literals and the caller's year, which outlive the run. --quiet
  // leaves out the summary, so standard error holds just the bad lines and the uncovered sales
  // that the caller compares.
  std::vector<std::string_view> arguments{trades_path, "--ignore-bad-lines", "--security",
                                          "RANDOM CORP", "--quiet"};
  if (year) {
    arguments.push_back("--year");
    arguments.push_back(*year);
  }
  // Ignored bad lines do not count as a failure, so the status is 0 even for a file that has some.
  EXPECT_EQ(command.run(arguments), 0) << command.streams.errors;

  // Every line the command named is one fault dialogue, answered Ignore.
  const std::size_t faults =
      lines_of(lines_beginning(command.streams.errors, bad_line_start)).size();
  std::string keys = "\rtrades.txt\r";
  for (std::size_t i = 0; i < faults; ++i) keys += "I\r";
  keys += year ? "Y\r" + *year + "\r" : "N\r";
  keys += "report.txt\rRANDOM CORP\r";
  DialogueRig dialogue;
  dialogue.files.add_file(std::string(trades_path), file);
  EXPECT_EQ(dialogue.run(keys), 0);
  // Keys left over mean that the dialogue asked fewer questions than the command's errors led to
  // expect, for example because it found fewer faults.
  EXPECT_TRUE(dialogue.terminal.events.empty()) << "keys left over";
  // The dialogue was given report.txt, and its file is looked up in capitals. A missing report
  // becomes a readable text, so the comparison fails with a clear message and nothing reads an
  // empty optional.
  return {command.streams.output,
          dialogue.files.contents_of("/home/user/REPORT.TXT").value_or("(no report)"),
          command.streams.errors, dialogue.terminal.standard_error};
}

TEST(CommandRun, WritesTheDialoguesReportByteForByteForRandomFiles) {
  constexpr int files = testing::sweep_size(300, 60);
  // The seeds are fixed, so each run of the test sees the same files. The years have a generator
  // of their own: a change in how they are drawn leaves the files as they were.
  RandomTrades random(20250117);
  std::mt19937_64 years(7);
  int with_faults = 0;
  int with_uncovered = 0;
  int with_rows = 0;
  for (int i = 0; i < files; ++i) {
    const std::string file = random.file();
    const auto year = random_year(years, file);
    SCOPED_TRACE("file " + std::to_string(i) + (year ? ", year " + *year : ""));
    const Compared run = run_both(file, year);
    // Stops at the first file whose reports differ and prints that file, since one counterexample
    // is enough to work from.
    ASSERT_EQ(run.command_report, run.dialogue_report) << file;
    // The sales that sell more than is held are named alike, and nothing else is named.
    EXPECT_EQ(lines_beginning(run.command_errors, uncovered_start), run.dialogue_errors);
    // Putting the two parts together proves two things: the command wrote nothing else, and it
    // names the bad lines before the uncovered sales.
    EXPECT_EQ(lines_beginning(run.command_errors, bad_line_start) + run.dialogue_errors,
              run.command_errors);
    with_faults += lines_beginning(run.command_errors, bad_line_start).empty() ? 0 : 1;
    with_uncovered += run.dialogue_errors.empty() ? 0 : 1;
    with_rows += run.command_report.empty() ? 0 : 1;
  }
  // The sweep reaches what it is for: bad lines, uncovered sales, and reports with rows.
  EXPECT_GT(with_faults, files / 4);
  // These lower bounds guard the generator. If a change to RandomTrades made such files rare, the
  // comparisons above would still pass while testing little. Of 300 files, more than 30 must hold
  // an uncovered sale and more than 150 must give a report with rows.
  EXPECT_GT(with_uncovered, files / 10);
  EXPECT_GT(with_rows, files / 2);
}

// The money of a report line or a CSV field in cents.
std::int64_t cents(std::string_view text) {
  // The sign is taken off first because the whole part of -0.05 is zero and would lose it; this
  // way the result is -5. Whole cents keep the sums below exact, which doubles would not.
  const bool negative = text.starts_with('-');
  if (negative) text.remove_prefix(1);
  const std::size_t point = text.find('.');
  EXPECT_NE(point, std::string_view::npos) << text;
  const std::int64_t whole = std::stoll(std::string(text.substr(0, point)));
  const std::int64_t fraction = std::stoll(std::string(text.substr(point + 1)));
  // Two decimals are required for the arithmetic to hold: 1.5 would otherwise count as one and 5
  // hundredths.
  EXPECT_EQ(text.size() - point - 1, 2u) << text;
  return (negative ? -1 : 1) * (whole * 100 + fraction);
}

// Empty fields are dropped, so a run of spaces in a report line counts as one separator. In a CSV
// row an empty column shortens the list, which the caller notices by its count of seven. Quotes
// have no special meaning here.
std::vector<std::string> fields_of(std::string_view line, char separator) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream stream{std::string(line)};
  while (std::getline(stream, field, separator)) {
    if (!field.empty()) fields.push_back(field);
  }
  return fields;
}

// Proceeds, cost and gain of each term in cents.
struct TermMoney {
  std::int64_t proceeds = 0;
  std::int64_t cost = 0;
  std::int64_t gain = 0;
  // Lets EXPECT_EQ compare the two maps as a whole, the terms as well as their sums.
  bool operator==(const TermMoney&) const = default;
};

TEST(CommandRun, CsvRowsOfEachTermAddUpToTheReportsGrandTotals) {
  constexpr int files = testing::sweep_size(300, 60);
  RandomTrades random(991);
  std::mt19937_64 years(11);
  int with_both_terms = 0;
  for (int i = 0; i < files; ++i) {
    const std::string file = random.file();
    const auto year = random_year(years, file);
    SCOPED_TRACE("file " + std::to_string(i) + (year ? ", year " + *year : ""));
    std::map<std::string, TermMoney> from_report;
    std::map<std::string, TermMoney> from_csv;
    std::string summary;
    // The report has to come first: its last line of standard error is kept in summary, and the
    // CSV pass compares its own with it. A fresh rig for each format keeps the runs apart.
    for (const std::string_view format : {"report", "csv"}) {
      CommandRig rig;
      rig.files.add_file(std::string(trades_path), file);
      std::vector<std::string_view> arguments{trades_path, "--ignore-bad-lines", "--format",
                                              format};
      if (year) arguments.insert(arguments.end(), {"--year", *year});
      ASSERT_EQ(rig.run(arguments), 0);
      const std::vector<std::string> errors = lines_of(rig.streams.errors);
      ASSERT_FALSE(errors.empty());
      if (format == "report") {
        summary = errors.back();
        std::string term;
        for (const std::string& line : lines_of(rig.streams.output)) {
          // A heading stands above the rows of its term, so term still holds the right key when
          // the Grand Total line is reached.
          if (line.find("Short Term Capital Gains") != std::string::npos) term = "short";
          if (line.find("Long Term Capital Gains") != std::string::npos) term = "long";
          if (line.starts_with("    Grand Total")) {
            // The label with its indent takes 15 characters. Cutting it off keeps its two words
            // from counting as fields. Of the four fields left, the last three are proceeds, cost
            // and gain.
            const auto fields = fields_of(line.substr(16), ' ');
            ASSERT_EQ(fields.size(), 4u) << line;
            from_report[term] = {cents(fields[1]), cents(fields[2]), cents(fields[3])};
          }
        }
      } else {
        EXPECT_EQ(errors.back(), summary) << "the same summary for both formats";
        const auto rows = lines_of(rig.streams.output);
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.front(),
                  "term,description,date acquired,date sold,proceeds,cost basis,gain or loss");
        for (std::size_t r = 1; r < rows.size(); ++r) {
          const auto fields = fields_of(rows[r], ',');
          ASSERT_EQ(fields.size(), 7u) << rows[r];
          // The first row of a term creates an entry of zeros. The first column has to read short
          // or long, the keys that the report pass uses.
          TermMoney& money = from_csv[fields[0]];
          money.proceeds += cents(fields[4]);
          money.cost += cents(fields[5]);
          money.gain += cents(fields[6]);
          // The gain must equal the difference of the printed cents in the row itself. A gain
          // rounded separately could be a cent off and still go unnoticed in a sum.
          EXPECT_EQ(cents(fields[6]), cents(fields[4]) - cents(fields[5])) << rows[r];
        }
      }
    }
    // Comparing the maps also compares their keys, so a term that has rows in the CSV must have a
    // Grand Total in the report, and the other way round.
    EXPECT_EQ(from_csv, from_report);
    with_both_terms += from_report.size() == 2 ? 1 : 0;
  }
  EXPECT_GT(with_both_terms, files / 4);
}

TEST(CommandRun, BadLinesAreNamedByLineAndStopTheRunUnlessIgnored) {
  const std::string file = bought("870101") + "\r\n" +  // 1
                           "a note\n" +                 // 2
                           bought("861231") + "\r" +    // 3: out of date order
                           sold("870301") + "\r\n" +    // 4
                           transaction_text("870302", "", "100.00", "5.00", "-20") +  // 5
                           "\r\n" + bought("870229") + "\n" +                         // 6
                           sold("870401", "-50");                                     // 7
  // Reading goes on after a bad line, so one run names all three in the order of the file.
  const std::string named =
      "lotwright: /home/user/trades.txt:3: File is not in date order\n"
      "lotwright: /home/user/trades.txt:5: Amount and shares must have the same sign\n"
      "lotwright: /home/user/trades.txt:6: Date is not a calendar date\n";
  {
    SCOPED_TRACE("by default");
    CommandRig rig;
    rig.files.add_file(std::string(trades_path), file);
    // An older report at the destination shows whether the failed run touched it. It must keep its
    // text, and no replacement may be left open.
    rig.destinations.files["/home/user/report.txt"] = "what was there";
    EXPECT_EQ(rig.run({trades_path, "-o", "/home/user/report.txt"}), 1);
    EXPECT_EQ(rig.destinations.replacements_alive, 0);
    EXPECT_EQ(rig.streams.errors, named);
    EXPECT_EQ(rig.destinations.files["/home/user/report.txt"], "what was there");
    EXPECT_EQ(rig.streams.output, "");
  }
  {
    SCOPED_TRACE("ignored");
    CommandRig rig;
    rig.files.add_file(std::string(trades_path), file);
    EXPECT_EQ(rig.run({trades_path, "--ignore-bad-lines", "--security", "ACME"}), 0);
    // The last sale sells 50 shares when none are held.
    EXPECT_EQ(rig.streams.errors,
              named +
                  "lotwright: 1 short-term row, gain 250.00; 0 long-term rows, gain 0.00; "
                  "written to standard output\n"
                  "lotwright: the sale of 870401 sells 50 more shares than are held; they are in "
                  "no row of the report\n");
    const auto report = lines_of(rig.streams.output);
    // Stops before the sixth line is read from a report that is too short. The headings take the
    // first five lines, and the row follows them.
    ASSERT_GE(report.size(), 6u);
    EXPECT_EQ(report[5], "870101    870301     100.000       750.00       500.00        250.00");
  }
}

TEST(CommandRun, ANumberThatCannotBeConvertedNamesItsLineAndWritesNothing) {
  const std::string file =
      bought("870101") + "\n" + transaction_text("870102", "", "1E999", "5.00", "100") + "\n" +
      bought("861231") + "\n" + transaction_text("870103", "", "12.5%", "5.00", "100") + "\n";
  // The option makes no difference here: both runs expect the same errors and status 1. An amount
  // that cannot be converted ends the run even when bad lines are to be ignored.
  for (const bool ignore : {false, true}) {
    SCOPED_TRACE(ignore ? "--ignore-bad-lines" : "by default");
    CommandRig rig;
    rig.files.add_file(std::string(trades_path), file);
    std::vector<std::string_view> arguments{trades_path, "-o", "/home/user/report.txt"};
    if (ignore) arguments.push_back("--ignore-bad-lines");
    EXPECT_EQ(rig.run(arguments), 1);
    EXPECT_EQ(rig.streams.errors,
              "lotwright: /home/user/trades.txt:2: Overflow\n"
              "lotwright: /home/user/trades.txt:3: File is not in date order\n"
              "lotwright: /home/user/trades.txt:4: Type mismatch\n");
    EXPECT_TRUE(rig.destinations.files.empty());
  }
}

// An amount that only the matching or the report's totals work out, too large for a
// double, belongs to no one line: the file is named, and nothing is written.
TEST(CommandRun, AnAmountTooLargeForADoubleNamesTheFileAndWritesNothing) {
  struct Case {
    const char* name;
    std::string file;
  };
  // Each number by itself fits a double, which reaches to about 1.8E308, so reading the lines
  // finds no fault. The range is left later: 1E300 times 1E300 in the first case, 1.5E308 plus
  // 1.5E308 in the second.
  const Case cases[] = {
      // Half of the lot is sold: its cost is the price times the shares, 1E300 x 1E300.
      {"a cost of the matching", transaction_text("860101", "", "1E300", "1E300", "2E300") + "\n" +
                                     transaction_text("870101", "", "-1E300", "1", "-1E300")},
      // Two sales of one day, each of proceeds 1.5E308: their subtotal is past the range.
      {"a total of the report", transaction_text("860101", "", "1", "1", "2") + "\n" +
                                    transaction_text("870101", "", "-1.5E308", "1", "-1") + "\n" +
                                    transaction_text("870101", "", "-1.5E308", "1", "-1")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CommandRig rig;
    rig.files.add_file(std::string(trades_path), c.file);
    EXPECT_EQ(rig.run({trades_path, "-o", "/home/user/report.txt"}), 1);
    // No line number follows the path, unlike the message for a number that cannot be converted.
    EXPECT_EQ(rig.streams.errors, "lotwright: /home/user/trades.txt: Overflow\n");
    EXPECT_TRUE(rig.destinations.files.empty());
    EXPECT_EQ(rig.destinations.replacements_alive, 0);
  }
}

TEST(CommandRun, AFileThatCannotBeReadIsNamedWithItsReason) {
  struct Case {
    const char* name;
    const char* path;
    const char* error;
  };
  const Case cases[] = {
      {"missing", "/home/user/missing.txt", "lotwright: /home/user/missing.txt: File not found\n"},
      {"in a missing folder", "/home/gone/trades.txt",
       "lotwright: /home/gone/trades.txt: Path not found\n"},
      {"a folder", "/home/user", "lotwright: /home/user: Path/File access error\n"},
      {"refused", "/home/user/locked.txt",
       "lotwright: /home/user/locked.txt: Path/File access error\n"},
      {"failing as it is read", "/home/user/failing.txt",
       "lotwright: /home/user/failing.txt: Device I/O error\n"},
      {"holding a line too long", "/home/user/long.txt",
       "lotwright: /home/user/long.txt:2: Illegal function call: the line is longer than 32766 "
       "characters\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CommandRig rig;
    rig.files.add_directory("/home/user");
    // Every case gets the same set of files, and its path picks one of them. This file fails as it
    // is opened, so nothing of it is read.
    rig.files.add_file("/home/user/locked.txt", bought("870101")).open_error =
        host::HostError::access_refused;
    auto& failing = rig.files.add_file("/home/user/failing.txt", bought("870101"));
    failing.read_error = host::HostError::device_error;
    // The opening succeeds and the error comes after 10 characters, in the middle of the first
    // line. That covers a failure while a handle is open.
    failing.read_error_after = 10;
    // The long line stands second, so the number in the message is tested too. With 40000
    // characters it is above the limit of 32766 that the message gives.
    rig.files.add_file("/home/user/long.txt", bought("870101") + "\n" + std::string(40000, 'x'));
    EXPECT_EQ(rig.run({c.path, "-o", "/home/user/report.txt"}), 1);
    EXPECT_EQ(rig.streams.errors, c.error);
    EXPECT_TRUE(rig.destinations.files.empty());
    // The file must be closed again on each of these ways out, also when reading broke off half
    // way.
    EXPECT_EQ(rig.files.open_handles(), 0);
  }
}

TEST(CommandRun, ADestinationThatCannotBeWrittenIsNamedWithItsReasonAndKeepsWhatItHeld) {
  const std::string file = bought("870101") + "\n" + sold("880301") + "\n";
  using host::HostError;
  struct Case {
    const char* name;
    // The refusal can come at three stages: when the replacement begins, while it is written, or
    // when it takes the destination's place. A case sets one of them and leaves the others empty.
    testing::FakeFileReplacer::Refusals refusals;
    const char* error;
  };
  // The kind of error decides the wording. For a folder or a device the message advises leaving
  // out -o and does not show the system's text, while the other cases print that text as the
  // reason.
  const Case cases[] = {
      {"refused at once",
       {.at_begin = {HostError::access_refused, "Permission denied"}},
       "lotwright: out/report.txt: cannot be written: Permission denied\n"},
      {"a folder",
       {.at_begin = {HostError::is_directory, "Is a directory"}},
       "lotwright: out/report.txt: is not a file; leave out -o to write to standard output\n"},
      {"a device",
       {.at_begin = {HostError::not_a_file, "No such device"}},
       "lotwright: out/report.txt: is not a file; leave out -o to write to standard output\n"},
      {"a disk that fills",
       {.at_write = {HostError::no_space, "No space left on device"}},
       "lotwright: out/report.txt: cannot be written: No space left on device\n"},
      {"refused at the rename",
       {.at_commit = {HostError::access_refused, "Permission denied"}},
       "lotwright: out/report.txt: cannot be written: Permission denied\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CommandRig rig;
    rig.files.add_file(std::string(trades_path), file);
    rig.destinations.files["out/report.txt"] = "what was there";
    rig.destinations.refusals["out/report.txt"] = c.refusals;
    EXPECT_EQ(rig.run({trades_path, "-o", "out/report.txt"}), 1);
    EXPECT_EQ(rig.streams.errors, c.error);
    // The old text has to survive even a failure at the last step. The new report is therefore
    // written beside it and put in its place at the commit.
    EXPECT_EQ(rig.destinations.files["out/report.txt"], "what was there");
    EXPECT_EQ(rig.destinations.replacements_alive, 0);
  }
  {
    SCOPED_TRACE("the transaction file itself, under another name");
    CommandRig rig;
    // The two names differ but share one identity, so comparing paths would not find this. Without
    // the refusal the report would replace the trades it was made from.
    rig.files.add_file(std::string(trades_path), file).identity = host::FileIdentity{8, 1234};
    rig.destinations.files["link.txt"] = file;
    rig.destinations.identities["link.txt"] = host::FileIdentity{8, 1234};
    EXPECT_EQ(rig.run({trades_path, "-o", "link.txt"}), 1);
    EXPECT_EQ(rig.streams.errors,
              "lotwright: link.txt: is the transaction file itself, which the report would "
              "replace\n");
    EXPECT_EQ(rig.destinations.files["link.txt"], file);
  }
  {
    SCOPED_TRACE("a bad line leaves the destination as it was");
    CommandRig rig;
    // The added purchase of 1986 follows a sale of 1988, so it is out of date order and stops the
    // run.
    rig.files.add_file(std::string(trades_path), file + bought("860101") + "\n");
    rig.destinations.files["report.txt"] = "what was there";
    EXPECT_EQ(rig.run({trades_path, "-o", "report.txt"}), 1);
    EXPECT_EQ(rig.destinations.files["report.txt"], "what was there");
    EXPECT_EQ(rig.destinations.replacements_alive, 0);
  }
  {
    CommandRig rig;
    rig.files.add_file(std::string(trades_path), file);
    // Standard output refuses the text, so the run ends with status 1 and the summary, which would
    // claim that the report was written, does not appear.
    rig.streams.refuse_output = true;
    EXPECT_EQ(rig.run({trades_path}), 1);
    EXPECT_EQ(rig.streams.errors, "lotwright: write error on standard output\n");
  }
}

TEST(CommandRun, KeepsNoListLimits) {
  // 150 purchases and 150 sales of one share each, every sale a day after its purchase.
  std::string file;
  for (int i = 0; i < 150; ++i) {
    char bought_on[8];
    char sold_on[8];
    // Twelve pairs go into a year, one to a month: the last, i = 149, is bought on 830601 and sold
    // on 830602. The dates rise throughout, so no line is out of order, and each sale closes the
    // lot of the day before.
    std::snprintf(bought_on, sizeof bought_on, "%02d%02d%02d", 71 + i / 12, 1 + i % 12, 1);
    std::snprintf(sold_on, sizeof sold_on, "%02d%02d%02d", 71 + i / 12, 1 + i % 12, 2);
    file += transaction_text(bought_on, "", "5.00", "5.00", "1") + "\n";
    file += transaction_text(sold_on, "", "-6.00", "6.00", "-1") + "\n";
  }
  CommandRig rig;
  rig.files.add_file(std::string(trades_path), file);
  EXPECT_EQ(rig.run({trades_path, "--format", "csv"}), 0);
  // The header and 150 rows. Each pair gains 6.00 - 5.00, which makes the 150.00 of the summary.
  EXPECT_EQ(lines_of(rig.streams.output).size(), 151u);
  EXPECT_EQ(rig.streams.errors,
            "lotwright: 150 short-term rows, gain 150.00; 0 long-term rows, gain 0.00; written "
            "to standard output\n");

  // The dialogue stops at its 101st purchase.
  DialogueRig dialogue;
  dialogue.files.add_file(std::string(trades_path), file);
  dialogue.run("\rtrades.txt\r");
  EXPECT_NE(dialogue.terminal.standard_output.find("Too many purchases, program maximum is 100"),
            std::string::npos);
}

TEST(CommandRun, TheSummarySaysWhereTheReportWentAndQuietLeavesItOut) {
  // The 100 shares bought for 500.00 go in two sales, 40 for 750.00 and 60 for 480.00, so the gain
  // is 1230.00 - 500.00 = 730.00. Both sales come more than a year after the purchase, hence two
  // long-term rows.
  const std::string file = bought("860115") + "\n" + sold("870301", "-40") + "\n" +
                           transaction_text("870315", "SOLD", "-480.00", "8.00", "-60") + "\n";
  {
    CommandRig rig;
    rig.files.add_file("/home/user/books/acme.corp.txt", file);
    EXPECT_EQ(rig.run({"/home/user/books/acme.corp.txt", "-o", "gains.txt"}), 0);
    EXPECT_EQ(rig.streams.errors,
              "lotwright: 0 short-term rows, gain 0.00; 2 long-term rows, gain 730.00; written "
              "to gains.txt\n");
    // The title is the file's name without its folder and its extension, in capitals.
    EXPECT_EQ(lines_of(rig.destinations.files.at("gains.txt")).at(0),
              "-----------------Long Term Capital Gains for ACME.CORP-----------------");
  }
  {
    CommandRig rig;
    rig.files.add_file(std::string(trades_path), file);
    // The name - after -o means standard output, so the report must show up there while --quiet
    // keeps standard error empty.
    EXPECT_EQ(rig.run({trades_path, "--quiet", "-o", "-"}), 0);
    EXPECT_EQ(rig.streams.errors, "");
    EXPECT_FALSE(rig.streams.output.empty());
  }
  {
    // --quiet leaves out the summary alone: a sale that sells more than is held is named.
    CommandRig rig;
    // 100 shares are held and 140 are sold, which leaves the 40 that the message names.
    rig.files.add_file(std::string(trades_path), bought("860115") + "\n" + sold("870301", "-140"));
    EXPECT_EQ(rig.run({trades_path, "--quiet", "--format=csv"}), 0);
    EXPECT_EQ(rig.streams.errors,
              "lotwright: the sale of 870301 sells 40 more shares than are held; they are in no "
              "row of the report\n");
  }
  {
    // A report without rows is empty, and still written.
    CommandRig rig;
    rig.files.add_file(std::string(trades_path), bought("860115") + "\n");
    // The old text must be gone afterwards: a run that succeeds replaces the file even when the
    // new report is empty.
    rig.destinations.files["r.txt"] = "old";
    EXPECT_EQ(rig.run({trades_path, "-o", "r.txt"}), 0);
    EXPECT_EQ(rig.destinations.files["r.txt"], "");
    EXPECT_EQ(rig.streams.errors,
              "lotwright: 0 short-term rows, gain 0.00; 0 long-term rows, gain 0.00; written to "
              "r.txt\n");
  }
}

TEST(CommandRun, ControlCharactersOfANameAreShownNotSent) {
  CommandRig rig;
  rig.files.add_directory("/home/user");
  // The escape character is written as the octal \033, and the rest of the sequence stays as it
  // is, being ordinary text.
  EXPECT_EQ(rig.run({"/home/user/\x1b[2Jx.txt"}), 1);
  EXPECT_EQ(rig.streams.errors, "lotwright: /home/user/\\033[2Jx.txt: File not found\n");
}

TEST(SecurityNameFromPath, IsTheFilesNameWithoutFolderAndExtensionInCapitals) {
  // Just the last extension goes, so a.b.c becomes A.B. A dot in a folder's name does not count,
  // and neither does a dot at the start of the file's name, which would leave nothing.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"acme.txt", "ACME"},
      {"/home/user/books/harbor-light.txt", "HARBOR-LIGHT"},
      {"trades", "TRADES"},
      {"a.b.c", "A.B"},
      {"dir.d/trades", "TRADES"},
      {".hidden", ".HIDDEN"},
      {"caf\xc3\xa9.txt", "CAF\xc3\xa9"},  // only a to z change
  };
  for (const auto& [path, name] : cases) EXPECT_EQ(security_name_from_path(path), name) << path;
}

}  // namespace
}  // namespace lotwright
