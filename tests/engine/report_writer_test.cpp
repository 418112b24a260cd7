/*
 * Drives the report from its typed answers to the finished text and compares the result, character
 * by character, on the rig's disk, printers, screen and speaker. A test types the destination and
 * the security name through ask, then hands write a short-term and a long-term table, each with
 * the range of rows to report. The order matters: ask settles the destination, page length and
 * channel that write relies on, and an Enter for a pause or for the form prompt must be queued
 * before write runs. Expected text is put together from blocks of lines, which with_crlf turns
 * into the bytes a file or printer receives. No rig outlives its test or table case, so nothing
 * written in one shows up in another.
 */
#include "engine/report_writer.h"

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/report_rig.h"
#include "support/run/run_failure.h"

namespace lotwright {
namespace {

using testing::ReportRig;
using testing::screen_row;
using testing::screens_showing;

using Lines = std::vector<std::string>;

// The tests type "report.txt"; the name is put in capitals and opened under /home/user, which
// gives this path.
const std::string report_file = "/home/user/REPORT.TXT";

const std::string heading_line_1 =
    " Date      Date      Shares       Sales       Purchase      Capital";
const std::string heading_line_2 =
    "Bought     Sold                   Amount       Amount        Gains";
const std::string heading_rule =
    "------    ------    --------    ---------    ---------    ----------";
// The rule for the shares starts in column 20 and has nine hyphens, while the one in heading_rule
// starts in column 21 and has eight. Both end in column 28, so the figures still line up on the
// right.
const std::string total_rule =
    "          ------   ---------    ---------    ---------    ----------";
// The first 19 columns are blank, with no rule under the sale date; from column 20 on, the rules
// stand exactly where those of total_rule do.
const std::string grand_total_rule =
    "                   =========    =========    =========    ==========";
// The title has 33 characters, so 19 hyphens go on each side and the line is 71 wide.
const std::string short_acme =
    "-------------------Short Term Capital Gains for ACME-------------------";
const std::string long_acme =
    "--------------------Long Term Capital Gains for ACME--------------------";

// The gain is derived by the same subtraction for each row, so it carries whatever binary noise
// the two amounts leave. A test that needs a gain at odds with its amounts must build the GainRow
// itself.
GainRow row(std::string bought, std::string sold, double shares, double sales, double purchase) {
  return GainRow{std::move(bought), std::move(sold), shares, sales, purchase, sales - purchase};
}

// Ranges count rows from 1 and include both ends. An empty table gives {1, 0}, a range whose end
// lies before its start; a year limit that matches nothing is written differently, with a first
// row of 0.
RowRange all_of(const TermTable& table) {
  return RowRange{1, static_cast<int>(table.rows.size())};
}

// Every cell blank and the cursor home, as a cleared screen leaves it.
bool is_cleared(const host::ScreenFrame& frame) {
  // A default ScreenFrame supplies the blank cells, so colours or other cell contents need no
  // listing here. The cursor is checked apart from them, counted from 1.
  return frame.cells == host::ScreenFrame{}.cells && frame.cursor_row == 1 &&
         frame.cursor_column == 1;
}

// The second line is a single blank, not an empty string. On disk and on paper it comes out as a
// blank before the CR LF, and an exact comparison tells the two apart.
Lines header_block(const std::string& header_line) {
  return {header_line, " ", heading_line_1, heading_line_2, heading_rule};
}
// Subtotals and year totals share this shape. It has three lines, yet the page count charges four
// for it, so page breaks can't be worked out from the size of the returned list.
Lines total_block(const std::string& line) {
  return {total_rule, line, " "};
}
Lines grand_block(const std::string& line) {
  return {grand_total_rule, line, " "};
}

// Keeps the order of the parts and adds nothing between them; a part without lines leaves no
// trace.
Lines joined(std::initializer_list<Lines> parts) {
  Lines all;
  for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Lines as a disk file or a printer receives them: each ends in CR LF.
std::string with_crlf(const Lines& lines) {
  // The last line gets its CR LF too, and no lines at all give an empty string, which is what an
  // unused file or printer holds.
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The worked example's tables: what matching makes of two purchases and one sale.
const TermTable example_short{{row("860910", "870301", 20, 160.00, 120.00)}};
// One sale of 120 shares at 8.00 is split over two purchases: 100 shares held for more than
// thirteen months here, and 20 held for less than six in example_short. Both tables therefore
// carry the same sale date.
const TermTable example_long{{row("860115", "870301", 100, 800.00, 500.00)}};

// The expected lines are spelled out in full instead of being built from the shared constants, so
// a mistake in a constant or a block helper can't hide itself here.
TEST(ReportWriter, WritesTheWorkedExampleToADiskFileByteForByte) {
  ReportRig rig;
  rig.ask("report.txt\r", "ACME\r");
  rig.write(example_short, all_of(example_short), example_long, all_of(example_long));

  const Lines expected = {
      "-------------------Short Term Capital Gains for ACME-------------------",
      " ",
      " Date      Date      Shares       Sales       Purchase      Capital",
      "Bought     Sold                   Amount       Amount        Gains",
      "------    ------    --------    ---------    ---------    ----------",
      "860910    870301      20.000       160.00       120.00         40.00",
      "          ------   ---------    ---------    ---------    ----------",
      "          870301      20.000       160.00       120.00         40.00",
      " ",
      "          ------   ---------    ---------    ---------    ----------",
      "    Total 87          20.000       160.00       120.00         40.00",
      " ",
      "                   =========    =========    =========    ==========",
      "    Grand Total       20.000       160.00       120.00         40.00",
      " ",
      "--------------------Long Term Capital Gains for ACME--------------------",
      " ",
      " Date      Date      Shares       Sales       Purchase      Capital",
      "Bought     Sold                   Amount       Amount        Gains",
      "------    ------    --------    ---------    ---------    ----------",
      "860115    870301     100.000       800.00       500.00        300.00",
      "          ------   ---------    ---------    ---------    ----------",
      "          870301     100.000       800.00       500.00        300.00",
      " ",
      "          ------   ---------    ---------    ---------    ----------",
      "    Total 87         100.000       800.00       500.00        300.00",
      " ",
      "                   =========    =========    =========    ==========",
      "    Grand Total      100.000       800.00       500.00        300.00",
      " ",
  };
  // Either term gives 15 lines: 5 of header, 1 detail line, and 3 each for subtotal, year total
  // and grand total. A line dropped from the list above is reported here before the long text
  // comparison.
  ASSERT_EQ(expected.size(), 30u);
  EXPECT_EQ(rig.files.contents_of(report_file), with_crlf(expected));
  EXPECT_EQ(rig.settings.destination, "REPORT.TXT");
  EXPECT_EQ(rig.settings.security_name, "ACME");
}

// Two decisions are made from one name. The leading characters settle the kind and with it the
// page length, while the name as a whole settles what is opened. So "control.txt" counts as a
// screen with 20 lines to the page and still opens a disk file, and "lptlist" gets a printer's 55
// lines on disk. Blanks around the name are dropped and its letters put in capitals first.
TEST(ReportWriter, ClassifiesTheDestinationByItsLeadingCharactersOnly) {
  struct Case {
    std::string_view keys;
    std::string_view destination;
    DestinationKind kind;
    std::int16_t page_length;
    std::optional<std::string> disk_file;  // the file the name opens, if it is one
    bool reaches_printer_1;
  };
  const Case cases[] = {
      {"scrn:\r", "SCRN:", DestinationKind::screen, 20, std::nullopt, false},
      {"cons:\r", "CONS:", DestinationKind::screen, 20, std::nullopt, false},
      {"scrn\r", "SCRN", DestinationKind::screen, 20, "/home/user/SCRN", false},
      {"control.txt\r", "CONTROL.TXT", DestinationKind::screen, 20, "/home/user/CONTROL.TXT",
       false},
      {"lpt1:\r", "LPT1:", DestinationKind::printer, 55, std::nullopt, true},
      {"Lpt1: bin\r", "LPT1: BIN", DestinationKind::printer, 55, std::nullopt, true},
      {"lptlist\r", "LPTLIST", DestinationKind::printer, 55, "/home/user/LPTLIST", false},
      {"  gains-87.txt  \r", "GAINS-87.TXT", DestinationKind::file, 32000,
       "/home/user/GAINS-87.TXT", false},
      // Only a to z change: the codes just outside them stay.
      {"`a{z}.txt\r", "`A{Z}.TXT", DestinationKind::file, 32000, "/home/user/`A{Z}.TXT", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    ReportRig rig;
    rig.terminal.type(c.keys);
    // Called directly, not through the rig's ask, because no security name is needed: the
    // destination is already opened when this returns.
    ask_destination(rig.console, rig.channels, rig.settings);
    EXPECT_EQ(rig.settings.destination, c.destination);
    EXPECT_EQ(rig.settings.kind, c.kind);
    EXPECT_EQ(rig.settings.page_length, c.page_length);
    // A file that was opened exists with no contents yet, so "" here means created and empty. For
    // a device, the creation count proves that no file of that name was made on the side.
    if (c.disk_file) {
      EXPECT_EQ(rig.files.contents_of(*c.disk_file), "");
    } else {
      EXPECT_EQ(rig.files.creations, 0);
    }
    // Checked for files and screens too, so that a name such as LPTLIST, a printer by its kind, is
    // shown to leave the printer itself alone.
    EXPECT_EQ(rig.printers.printer(1).open, c.reaches_printer_1);
  }
}

TEST(ReportWriter, EmptyAnswersSoundTheWarningToneAndAreAskedAgain) {
  ReportRig rig;
  // Two empty answers to the first question and one to the second make the three tones counted
  // below.
  rig.ask("\r\rreport.txt\r", "\rACME\r");

  ASSERT_EQ(rig.speaker.tones.size(), 3u);
  for (const auto& tone : rig.speaker.tones) {
    EXPECT_EQ(tone.frequency_hz, 440);
    EXPECT_EQ(tone.duration, std::chrono::milliseconds{275}) << "5 clock ticks";
  }
  const auto& screen = rig.console.screen();
  // The questions still stand on rows 7 and 8 after three repeats, and row 9 is blank: a question
  // asked again reuses its own row instead of moving down.
  EXPECT_EQ(screen_row(screen, 7), "Please enter output file spec : report.txt");
  EXPECT_EQ(screen_row(screen, 8), "Please enter name of security : ACME");
  EXPECT_EQ(screen_row(screen, 9), "");
  EXPECT_EQ(rig.settings.destination, "REPORT.TXT");
  EXPECT_EQ(rig.settings.security_name, "ACME");
}

// The quotes are taken off, and the comma between them is kept as part of the name instead of
// ending the answer.
TEST(ReportWriter, AQuotedSecurityNameKeepsItsComma) {
  ReportRig rig;
  rig.ask("report.txt\r", "\"Acme, Inc.\"\r");
  EXPECT_EQ(rig.settings.security_name, "Acme, Inc.");
}

TEST(ReportWriter, WritesNothingToAFileWhenNoRowIsReported) {
  const TermTable empty;
  // The tables are held by reference, so they have to outlive the cases; they do, being either
  // constants of the namespace or the local declared just above.
  struct Case {
    const TermTable& short_term;
    RowRange short_range;
    const TermTable& long_term;
    RowRange long_range;
  };
  // Both ways of having nothing to report appear: {1, 0} from all_of on an empty table, and {0,
  // 1}, where the table has a row but the first row of the range is 0.
  const Case cases[] = {
      {empty, all_of(empty), empty, all_of(empty)},   // no rows at all
      {example_short, {0, 1}, example_long, {0, 1}},  // a year limit matching nothing
      {example_short, {0, 1}, empty, all_of(empty)},  // limited, nothing short-term
  };
  for (const Case& c : cases) {
    ReportRig rig;
    rig.ask("report.txt\r", "ACME\r");
    rig.write(c.short_term, c.short_range, c.long_term, c.long_range);
    // The file was created when the destination was asked for, so it exists and is empty; neither
    // a header nor a grand total of zero is written.
    EXPECT_EQ(rig.files.contents_of(report_file), "");
  }
}

// With no page shown there is nothing to hold on the screen, so no Enter is queued before write.
TEST(ReportWriter, NoRowsOnTheScreenOnlyClearsIt) {
  ReportRig rig;
  rig.ask("scrn:\r", "ACME\r");
  const TermTable empty;
  rig.write(empty, all_of(empty), empty, all_of(empty));

  // No pause was asked for (the script holds no further key) and the screen is blank.
  EXPECT_TRUE(is_cleared(rig.console.screen()));
  EXPECT_TRUE(screens_showing(rig.terminal, "Press ENTER to continue?").empty());
}

// The form prompt comes before the rows are looked at, so it needs its Enter even for an empty
// report. No page is begun, though, and so no form feed is printed.
TEST(ReportWriter, NoRowsOnAPrinterStillAsksToSetTheForm) {
  ReportRig rig;
  rig.ask("lpt1:\r", "ACME\r");
  rig.terminal.type("\r");
  const TermTable empty;
  rig.write(empty, all_of(empty), empty, all_of(empty));

  const auto& screen = rig.console.screen();
  EXPECT_EQ(screen_row(screen, 9), "Ready LPT1: and set form to top of page");
  EXPECT_EQ(screen_row(screen, 10), "Press ENTER when ready?");
  EXPECT_EQ(rig.printers.printer(1).printed, "");
  EXPECT_TRUE(rig.terminal.events.empty());  // the Enter was taken
}

// A change of the whole sale date closes a subtotal; a change of its first two digits closes the
// year total as well, after the subtotal. The end of the rows closes both and then prints the
// grand total. The second case shows that order: 871230 followed by 880104 prints the subtotal and
// Total 87 before the first detail line of 88, while the grand total runs on to 10.00 + 30.00 =
// 40.00.
TEST(ReportWriter, GroupsRowsBySaleDateAndSaleYear) {
  struct Case {
    const char* name;
    TermTable table;
    Lines body;  // the lines after the header block
  };
  const Case cases[] = {
      {"two dates of one year",
       {{row("860115", "870105", 10, 100.00, 50.00), row("860210", "870105", 5, 60.00, 30.00),
         row("860301", "870210", 2, 25.00, 10.00)}},
       joined({
           {"860115    870105      10.000       100.00        50.00         50.00",
            "860210    870105       5.000        60.00        30.00         30.00"},
           total_block("          870105      15.000       160.00        80.00         80.00"),
           {"860301    870210       2.000        25.00        10.00         15.00"},
           total_block("          870210       2.000        25.00        10.00         15.00"),
           total_block("    Total 87          17.000       185.00        90.00         95.00"),
           grand_block("    Grand Total       17.000       185.00        90.00         95.00"),
       })},
      {"a change of year",
       {{row("870601", "871230", 1, 10.00, 5.00), row("870701", "880104", 2, 30.00, 20.00)}},
       joined({
           {"870601    871230       1.000        10.00         5.00          5.00"},
           total_block("          871230       1.000        10.00         5.00          5.00"),
           total_block("    Total 87           1.000        10.00         5.00          5.00"),
           {"870701    880104       2.000        30.00        20.00         10.00"},
           total_block("          880104       2.000        30.00        20.00         10.00"),
           total_block("    Total 88           2.000        30.00        20.00         10.00"),
           grand_block("    Grand Total        3.000        40.00        25.00         15.00"),
       })},
      {"totals of the unrounded sums",
       {{row("860115", "870105", 0.3334, 10.00, 5.00),
         row("860115", "870106", 0.3334, 10.00, 5.00)}},
       joined({
           {"860115    870105       0.333        10.00         5.00          5.00"},
           total_block("          870105       0.333        10.00         5.00          5.00"),
           {"860115    870106       0.333        10.00         5.00          5.00"},
           total_block("          870106       0.333        10.00         5.00          5.00"),
           // 0.3334 + 0.3334, not the printed 0.333 + 0.333.
           total_block("    Total 87           0.667        20.00        10.00         10.00"),
           grand_block("    Grand Total        0.667        20.00        10.00         10.00"),
       })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReportRig rig;
    rig.ask("report.txt\r", "ACME\r");
    const TermTable empty;
    // The long-term table is empty, so the expected text ends with the short-term grand total and
    // no second header follows.
    rig.write(c.table, all_of(c.table), empty, all_of(empty));
    EXPECT_EQ(rig.files.contents_of(report_file),
              with_crlf(joined({header_block(short_acme), c.body})));
  }
}

// The group's date and year must be taken from row 2. Taken from row 1, sold 860301, they would
// seem to change at once and put a subtotal and a Total 86 before the first detail line.
TEST(ReportWriter, AYearLimitedRangeStartsItsGroupsAtItsOwnFirstRow) {
  // Rows 2 to 4 are the sales of 87; rows 1 and 5 lie outside the range.
  const TermTable table{
      {row("850301", "860301", 7, 70.00, 35.00), row("860115", "870105", 10, 100.00, 50.00),
       row("860210", "870105", 5, 60.00, 30.00), row("860301", "870210", 2, 25.00, 10.00),
       row("870301", "880101", 3, 33.00, 11.00)}};
  ReportRig rig;
  rig.ask("report.txt\r", "ACME\r");
  // The same table is passed as the long-term one with {0, 5}. The first row of 0 alone switches
  // that half of the report off, although five rows exist.
  rig.write(table, {2, 4}, table, {0, 5});

  // No subtotal or year total for 86, and nothing of 88.
  EXPECT_EQ(rig.files.contents_of(report_file),
            with_crlf(joined({
                header_block(short_acme),
                {"860115    870105      10.000       100.00        50.00         50.00",
                 "860210    870105       5.000        60.00        30.00         30.00"},
                total_block("          870105      15.000       160.00        80.00         80.00"),
                {"860301    870210       2.000        25.00        10.00         15.00"},
                total_block("          870210       2.000        25.00        10.00         15.00"),
                total_block("    Total 87          17.000       185.00        90.00         95.00"),
                grand_block("    Grand Total       17.000       185.00        90.00         95.00"),
            })));
}

TEST(ReportWriter, AGainOfSubtractionNoisePrintsAsMinusZeroButTotalsRoundIt) {
  // 0.30 - (0.10 + 0.20) is about -5.6e-17: the detail shows the stored gain, the totals
  // show it rounded to the cent.
  const TermTable table{{row("860115", "870105", 1, 0.30, 0.10 + 0.20)}};
  ReportRig rig;
  rig.ask("report.txt\r", "ACME\r");
  const TermTable empty;
  rig.write(table, all_of(table), empty, all_of(empty));

  // Formatting to two places keeps the sign of the tiny gain and gives -0.00. Rounding a total
  // first turns it into plus zero, so the sign is gone before the total is formatted.
  EXPECT_EQ(rig.files.contents_of(report_file),
            with_crlf(joined({
                header_block(short_acme),
                {"860115    870105       1.000         0.30         0.30         -0.00"},
                total_block("          870105       1.000         0.30         0.30          0.00"),
                total_block("    Total 87           1.000         0.30         0.30          0.00"),
                grand_block("    Grand Total        1.000         0.30         0.30          0.00"),
            })));
}

// The number of hyphens on a side is (71 - length) / 2, with a half going to the even neighbour.
// Length 32 gives 19.5, so 20; 34 gives 18.5, so 18; 36 gives 17.5, so 18 again. Length 72 gives
// -0.5, which rounds to 0, and 73 gives -1, where the title is left as it is.
TEST(ReportWriter, CentresThePageHeaderWithHalvesRoundedToEven) {
  struct Case {
    std::size_t title_length;
    int dashes;  // on each side; -1: the title stands alone
  };
  const Case cases[] = {
      {1, 35}, {32, 20}, {33, 19}, {34, 18}, {35, 18}, {36, 18}, {69, 1},
      {70, 0}, {71, 0},  {72, 0},  {73, -1}, {74, -1}, {75, -1}, {284, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title_length);
    const std::string title(c.title_length, 'T');
    // The marker -1 has to become 0 before the conversion, since as an unsigned length it would
    // ask for an enormous string.
    const std::string dashes(c.dashes < 0 ? 0 : static_cast<std::size_t>(c.dashes), '-');
    EXPECT_EQ(page_header_line(title), dashes + title + dashes);
  }
}

TEST(ReportWriter, ATitleTooLongForHyphensStandsAloneAndTheReportGoesOn) {
  // 44 characters: the short-term title has 73 (no hyphens), the long-term one 72 (0).
  const std::string name = "International Consolidated Holdings Company.";
  ASSERT_EQ(name.size(), 44u);
  ReportRig rig;
  rig.ask("report.txt\r", name + "\r");
  rig.write(example_short, all_of(example_short), example_long, all_of(example_long));

  // The contents are optional, as a file may be missing; the assertion below keeps the later
  // dereferences valid.
  const auto contents = rig.files.contents_of(report_file);
  ASSERT_TRUE(contents.has_value());
  const std::string short_title = "Short Term Capital Gains for " + name;
  const std::string long_title = "Long Term Capital Gains for " + name;
  ASSERT_EQ(short_title.size(), 73u);
  ASSERT_EQ(long_title.size(), 72u);
  // Matching from the very first character shows that no hyphen or blank stands before the title.
  EXPECT_TRUE(contents->starts_with(short_title + "\r\n \r\n" + heading_line_1 + "\r\n"));
  // The line end in front of the title does for the second header what starts_with does for the
  // first: it rules out hyphens before it.
  EXPECT_NE(contents->find("\r\n" + long_title + "\r\n \r\n" + heading_line_1 + "\r\n"),
            std::string::npos);
  // The last grand total is in place, so a title too long to be centred did not end the report
  // early.
  EXPECT_TRUE(
      contents->ends_with("    Grand Total      100.000       800.00       500.00     "
                          "   300.00\r\n \r\n"));
}

// Four refusals with four messages: a name that is no valid file, a missing folder, an absent
// printer and a file that another channel holds. The failure has to come from the question itself,
// before there is a channel to write to.
TEST(ReportWriter, ADestinationThatCannotBeOpenedFailsBeforeAnyLine) {
  struct Case {
    std::string_view keys;
    std::string_view message;
  };
  const Case cases[] = {
      {"con:\r", "Bad file name"},
      {"\\missing\\gains.txt\r", "Path not found"},
      {"lpt3:\r", "Device unavailable"},
      {"trades.txt\r", "File already open"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    ReportRig rig;
    // Set for all four cases but of use to the lpt3: one alone.
    rig.printers.printer(3).present = false;
    // The file has contents, so that emptying it on the way to the refusal would show. Opening it
    // on channel 1 is what makes it count as already open.
    rig.files.add_file("/home/user/trades.txt", "860115\r\n");
    rig.channels.open_channel("trades.txt", 1, ChannelMode::input);
    // Taken after the setup, so that the comparison below covers just what the question does.
    const int creations = rig.files.creations;
    rig.terminal.type(c.keys);

    // Stays empty if nothing is thrown, so a missing failure shows up as a wrong message and needs
    // no check of its own.
    std::string message;
    try {
      ask_destination(rig.console, rig.channels, rig.settings);
    } catch (const RunFailure& failure) {
      message = failure.message();
    }
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(rig.files.creations, creations);
    EXPECT_EQ(rig.files.contents_of("/home/user/trades.txt"), "860115\r\n");
    EXPECT_EQ(rig.printers.printer(3).printed, "");
    // Channel 2 stayed free: nothing can be written to it.
    message.clear();
    // The message was cleared first; otherwise a write that went through could be judged by the
    // text left from the failure above.
    try {
      rig.channels.write_line(2, "x");
    } catch (const RunFailure& failure) {
      message = failure.message();
    }
    EXPECT_EQ(message, "Bad file name or number");
  }
}

// The header's five lines are not counted, so 20 detail lines fill the page and the pause comes
// when the 21st is about to be written. The second pause belongs to the end of the report.
TEST(ReportWriter, PausesTheScreenBeforeThe21stDetailLine) {
  TermTable table;
  for (int i = 0; i < 21; ++i) table.rows.push_back(row("860601", "870105", 1, 2.00, 1.00));
  const std::string detail = "860601    870105       1.000         2.00         1.00          1.00";

  ReportRig rig;
  rig.ask("scrn:\r", "ACME\r");
  rig.terminal.type("\r\r");  // one Enter for each pause
  const TermTable empty;
  rig.write(table, all_of(table), empty, all_of(empty));

  const auto pauses = screens_showing(rig.terminal, "Press ENTER to continue?");
  // An assertion, not an expectation, because both screens are read by index further down.
  ASSERT_EQ(pauses.size(), 2u);

  // The first page: its header block and 20 detail lines, of which the last 22 rows above
  // row 24 still show after the screen scrolled twice; the prompt on row 25.
  const auto& first = pauses[0];
  // Header and details make 25 lines, and with the line end after the last one the screen has
  // moved up by two. The title and the blank line below it are gone, so the column heading is now
  // on top.
  EXPECT_EQ(screen_row(first, 1), heading_line_1);
  EXPECT_EQ(screen_row(first, 2), heading_line_2);
  EXPECT_EQ(screen_row(first, 3), heading_rule);
  for (int r = 4; r <= 23; ++r) EXPECT_EQ(screen_row(first, r), detail) << "row " << r;
  EXPECT_EQ(screen_row(first, 24), "");
  EXPECT_EQ(first.cursor_row, 25);
  // The prompt has 24 characters and one blank after it, which leaves the cursor in column 26.
  EXPECT_EQ(first.cursor_column, 26);

  // The second page starts on a cleared screen with a new header block.
  const Lines second_page = joined({
      header_block(short_acme),
      {detail},
      total_block("          870105      21.000        42.00        21.00         21.00"),
      total_block("    Total 87          21.000        42.00        21.00         21.00"),
      grand_block("    Grand Total       21.000        42.00        21.00         21.00"),
  });
  const auto& second = pauses[1];
  for (std::size_t i = 0; i < second_page.size(); ++i) {
    const int r = static_cast<int>(i) + 1;
    // Blanks at the end of a row are not told apart from an empty row, so the lines written as a
    // single blank are compared as "".
    EXPECT_EQ(screen_row(second, r), second_page[i] == " " ? "" : second_page[i]) << "row " << r;
  }
  for (int r = static_cast<int>(second_page.size()) + 1; r <= 24; ++r) {
    EXPECT_EQ(screen_row(second, r), "") << "row " << r;
  }

  // After the last pause the screen is cleared once more.
  EXPECT_TRUE(is_cleared(rig.console.screen()));
  EXPECT_TRUE(rig.terminal.events.empty());
}

// The two names lead to different devices, yet the user must see the same pages. Whole frames are
// compared, cursor included, not just the text of some rows.
TEST(ReportWriter, OnATerminalTheConsolePagesShowAsTheScreensPages) {
  TermTable table;
  for (int i = 0; i < 21; ++i) table.rows.push_back(row("860601", "870105", 1, 2.00, 1.00));
  const TermTable empty;
  std::vector<std::vector<host::ScreenFrame>> pages;
  for (const std::string destination : {"scrn:\r", "cons:\r"}) {
    ReportRig rig;
    rig.ask(destination, "ACME\r");
    rig.terminal.type("\r\r");
    rig.write(table, all_of(table), empty, all_of(empty));
    pages.push_back(screens_showing(rig.terminal, "Press ENTER to continue?"));
    // Nothing reaches the terminal beside the screen, which a redraw draws again.
    EXPECT_EQ(rig.terminal.standard_output, "") << destination;
  }
  // Without this count, two runs that showed no page at all would pass as equal.
  ASSERT_EQ(pages[0].size(), 2u);
  EXPECT_EQ(pages[1], pages[0]);
}

// The form feed is written as a line of its own and so brings a CR LF with it. It follows the last
// page as well, which leaves the printer at the top of a fresh sheet.
TEST(ReportWriter, APrinterGetsAFormFeedLineAfterEveryPage) {
  ReportRig rig;
  rig.ask("lpt1:\r", "ACME\r");
  rig.terminal.type("\r");
  rig.write(example_short, all_of(example_short), example_long, all_of(example_long));

  const std::string short_page = with_crlf(joined({
      header_block(short_acme),
      {"860910    870301      20.000       160.00       120.00         40.00"},
      total_block("          870301      20.000       160.00       120.00         40.00"),
      total_block("    Total 87          20.000       160.00       120.00         40.00"),
      grand_block("    Grand Total       20.000       160.00       120.00         40.00"),
  }));
  const std::string long_page = with_crlf(joined({
      header_block(long_acme),
      {"860115    870301     100.000       800.00       500.00        300.00"},
      total_block("          870301     100.000       800.00       500.00        300.00"),
      total_block("    Total 87         100.000       800.00       500.00        300.00"),
      grand_block("    Grand Total      100.000       800.00       500.00        300.00"),
  }));
  EXPECT_EQ(rig.printers.printer(1).printed, short_page + "\f\r\n" + long_page + "\f\r\n");
  // The form is set once, on the console, before the first page.
  const auto& screen = rig.console.screen();
  EXPECT_EQ(screen_row(screen, 9), "Ready LPT1: and set form to top of page");
  EXPECT_EQ(screen_row(screen, 10), "Press ENTER when ready?");
  EXPECT_EQ(screen_row(screen, 11), "");
}

// As on the screen, the header is left out of the count: a full page has 60 printed lines, 5 of
// header and 55 counted ones. The 56th row therefore starts the second page.
TEST(ReportWriter, APrinterPageHolds55CountedLines) {
  TermTable table;
  for (int i = 0; i < 56; ++i) table.rows.push_back(row("860601", "870105", 1, 2.00, 1.00));
  const std::string detail = "860601    870105       1.000         2.00         1.00          1.00";

  ReportRig rig;
  rig.ask("lpt2:\r", "ACME\r");
  rig.terminal.type("\r");
  const TermTable empty;
  rig.write(table, all_of(table), empty, all_of(empty));

  Lines page_1 = header_block(short_acme);
  page_1.insert(page_1.end(), 55, detail);
  const Lines expected = joined({
      page_1,
      {"\f"},
      header_block(short_acme),
      {detail},
      total_block("          870105      56.000       112.00        56.00         56.00"),
      total_block("    Total 87          56.000       112.00        56.00         56.00"),
      grand_block("    Grand Total       56.000       112.00        56.00         56.00"),
      {"\f"},
  });
  EXPECT_EQ(rig.printers.printer(2).printed, with_crlf(expected));
}

// With three lines to a block the count would be 11 + 33 = 44, and the year total would still go
// on the first page. At four it is 11 + 44 = 55, so the break falls before the year total, and the
// new page gets a full header although no detail line follows.
TEST(ReportWriter, CountsEachSubtotalAndYearTotalBlockAsFourLines) {
  // Eleven dates of one row each: 11 detail lines and 11 subtotal blocks count 55, so the
  // page ends between the last subtotal and the year total.
  TermTable table;
  Lines page_1 = header_block(short_acme);
  for (int day = 1; day <= 11; ++day) {
    // Puts a zero before a day of one digit to keep the date at six characters: day 9 gives 870109
    // and day 11 gives 870111.
    const std::string sold = (day < 10 ? "87010" : "8701") + std::to_string(day);
    table.rows.push_back(row("860601", sold, 1, 2.00, 1.00));
    page_1.push_back("860601    " + sold + "       1.000         2.00         1.00          1.00");
    const Lines subtotal =
        total_block("          " + sold + "       1.000         2.00         1.00          1.00");
    page_1.insert(page_1.end(), subtotal.begin(), subtotal.end());
  }

  ReportRig rig;
  rig.ask("lpt1:\r", "ACME\r");
  rig.terminal.type("\r");
  const TermTable empty;
  rig.write(table, all_of(table), empty, all_of(empty));

  const Lines expected = joined({
      page_1,
      {"\f"},
      header_block(short_acme),
      total_block("    Total 87          11.000        22.00        11.00         11.00"),
      grand_block("    Grand Total       11.000        22.00        11.00         11.00"),
      {"\f"},
  });
  EXPECT_EQ(rig.printers.printer(1).printed, with_crlf(expected));
}

// The printer ends a line on its own after the 80th character, and the line's own CR LF then
// leaves an empty line behind. Opened with BIN, it passes the characters on unchanged and the
// extra line end is missing.
TEST(ReportWriter, APrinterEndsAn80ColumnLineByItselfUnlessRaw) {
  // Overflowing fields widen the detail line to exactly 80 characters.
  const TermTable table{{row("860115", "870301", 1234567890, 21234567890.5, 10000000000.0)}};
  const std::string wide =
      "860115    870301 %1234567890.000 %21234567890.50 %10000000000.00 %11234567890.50";
  ASSERT_EQ(wide.size(), 80u);
  // These total lines come to 79 characters, one short of the width, so they have a single line
  // end in both modes.
  const std::string rest = with_crlf(joined({
      total_block("          870301%1234567890.000 %21234567890.50 %10000000000.00 "
                  "%11234567890.50"),
      total_block("    Total 87    %1234567890.000 %21234567890.50 %10000000000.00 "
                  "%11234567890.50"),
      grand_block("    Grand Total %1234567890.000 %21234567890.50 %10000000000.00 "
                  "%11234567890.50"),
  }));
  struct Case {
    std::string_view keys;
    std::string_view ready;
    std::string after_wide;  // the automatic line end, then the line's own
  };
  const Case cases[] = {
      {"lpt1:\r", "Ready LPT1: and set form to top of page", "\r\n\r\n"},
      {"lpt1:bin\r", "Ready LPT1:BIN and set form to top of page", "\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    ReportRig rig;
    rig.ask(c.keys, "ACME\r");
    rig.terminal.type("\r");
    const TermTable empty;
    rig.write(table, all_of(table), empty, all_of(empty));
    EXPECT_EQ(rig.printers.printer(1).printed,
              with_crlf(header_block(short_acme)) + wide + c.after_wide + rest + "\f\r\n");
    EXPECT_EQ(screen_row(rig.console.screen(), 9), c.ready);
  }
}

}  // namespace
}  // namespace lotwright
