// The readings of an export that the layouts of brokers need: the signs of a cash flow,
// commissions apart from the amount, in columns or rows of their own, splits written as two
// rows, prices in another currency, fractions of a share, and what no row may leave unsaid.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "import/export_conversion.h"
#include "import/import_problem_printing.h"
#include "import/settings_options.h"

namespace lotwright::importer {

namespace {

// Builds an expected trade line of five columns, at least 6, 21, 10, 10 and 9 characters wide with
// a blank between, 60 in all. The second is left blank. The widths are minimums: a longer value is
// not cut but shifts what follows.
std::string line(const char* date, const char* amount, const char* price, const char* shares) {
  char text[128];
  std::snprintf(text, sizeof text, "%-6s %-21s %10s %10s %9s", date, "", amount, price, shares);
  return text;
}

// The trade lines of a conversion that has no problems.
std::vector<std::string> lines_of(const Conversion& conversion) {
  EXPECT_EQ(conversion.problems, std::vector<ImportProblem>{});
  std::vector<std::string> lines;
  const std::string& file = conversion.transaction_file;
  // Here start stands on the line end before the next line to take, so the first step passes over
  // the header line. A closing \r\n ends the loop, because nothing follows it.
  for (std::size_t start = file.find("\r\n");
       start != std::string::npos && start + 2 < file.size();) {
    const std::size_t end = file.find("\r\n", start + 2);
    lines.push_back(file.substr(start + 2, end - start - 2));
    // This line's end is also the line end before the next. If the last line has none, end is
    // npos: substr took the rest and the loop stops.
    start = end;
  }
  return lines;
}

ConversionSettings with(const std::string& options) {
  const LayoutText read = read_layout_text(options);
  EXPECT_EQ(read.problems, std::vector<std::string>{});
  return overlaid(read.settings, ConversionSettings{});
}

// Options over the default names, as the command line gives them.
ConversionSettings command(const std::string& options) {
  ConversionSettings settings;
  std::size_t start = 0;
  while (start < options.size()) {
    const std::size_t end = options.find('\n', start);
    const std::string option = options.substr(start, end - start);
    const std::size_t blank = option.find(' ');
    const std::string name = option.substr(0, blank);
    // The first blank alone parts name from value, so "--fee-row Trading Fee" keeps its two-word
    // value. Without a blank, as in "--cash-flow-signs", npos + 1 would wrap to 0 and make the
    // whole option its own value.
    const std::string value = blank == std::string::npos ? "" : option.substr(blank + 1);
    EXPECT_EQ(apply_settings_option(name, value, settings), std::nullopt) << option;
    // For the last line npos + 1 would be 0 and start the options over without end, so start moves
    // to the size.
    start = end == std::string::npos ? options.size() : end + 1;
  }
  return settings;
}

// A negative amount beside positive shares shows that the export writes cash flows, so the signs
// turn over: 10 shares for -50 become a cost of 50.00, and -4 shares for 24 become -24.00.
TEST(ExportReadingsTest, TheSignsOfACashFlowTellPurchasesFromSales) {
  // Sales with negative shares bring positive amounts: a negative amount is money paid.
  EXPECT_EQ(lines_of(convert_export("Date,Shares,Price,Amount\n2024-01-02,10,5,-50\n"
                                    "2024-02-01,-4,6,24\n",
                                    {})),
            (std::vector<std::string>{line("240102", "50.00", "5.00", "10"),
                                      line("240201", "-24.00", "6.00", "-4")}));
  // Said so of an export whose shares are never negative.
  const std::string unsigned_shares =
      "Date,Shares,Price,Amount\n2024-01-02,10,5,-50\n2024-02-01,4,6,24\n";
  // With the option, the sign of the amount decides: 4 shares that bring 24 are a sale, written
  // like the -4 shares above.
  EXPECT_EQ(lines_of(convert_export(unsigned_shares, command("--cash-flow-signs"))),
            (std::vector<std::string>{line("240102", "50.00", "5.00", "10"),
                                      line("240201", "-24.00", "6.00", "-4")}));
  EXPECT_EQ(convert_export(unsigned_shares, {}).problems.size(), 1u);
  // Under a cash flow, shares and an amount both positive are neither.
  EXPECT_EQ(convert_export("Date,Shares,Price,Amount\n2024-01-02,10,5,50\n2024-02-01,-4,6,24\n", {})
                .problems,
            (std::vector<ImportProblem>{
                {2,
                 "the shares and the amount are both positive, but the export writes the money "
                 "a sale brings as positive and its shares as negative, so the row is neither"}}));
}

// Fees raise what a purchase costs and lower what a sale brings: 50 + 1.25 + 0.10 = 51.35, and 60
// - 1.25 = 58.75, written as -58.75. The sale's empty Tax adds nothing, and the prices stay as
// given.
TEST(ExportReadingsTest, FeesApartFromTheAmountAreAddedToItsCost) {
  const std::string columns = "Date,Action,Shares,Price,Amount,Commission,Tax\n";
  EXPECT_EQ(lines_of(convert_export(columns + "2024-01-02,Buy,10,5,50,-1.25,-0.10\n"
                                              "2024-02-01,Sell,10,6,60,-1.25,\n",
                                    command("--fees Commission\n--fees Tax"))),
            (std::vector<std::string>{line("240102", "51.35", "5.00", "10"),
                                      line("240201", "-58.75", "6.00", "-10")}));
  const Conversion both = convert_export(columns +
                                             "2024-01-02,Buy,10,5,50,-1,\n"
                                             "2024-02-01,Sell,10,6,60,0.50,\n",
                                         command("--fees Commission"));
  EXPECT_EQ(both.problems,
            (std::vector<ImportProblem>{
                {3,
                 "the fees column 'Commission' writes fees both positive (line 3) and negative "
                 "(line 2), so which are paid and which refunded cannot be told"}}));
}

// The fee joins its trade and gets no line of its own: 443.20 + 1.50 = 444.70 for the purchase and
// 498 - 1.50 = 496.50 for the sale.
TEST(ExportReadingsTest, AFeeRowIsTheCommissionOfTheTradeBesideIt) {
  const ConversionSettings fee_rows = command("--fee-row Trading Fee");
  const std::string header = "Time,Type,Quantity,Price,Amount\n";
  // Oldest first, the trade is the row before its fee; newest first, the row after it.
  for (const char* rows : {"2023-03-21 13:37:29.383,Buy Trade,40,11.08,-443.20\n"
                           "2023-03-21 13:37:29.384,Trading Fee,,,-1.5\n"
                           "2023-09-12 09:15:00.100,Sell Trade,40,12.45,498\n"
                           "2023-09-12 09:15:00.101,Trading Fee,,,-1.5\n",
                           "2023-09-12 09:15:00.101,Trading Fee,,,-1.5\n"
                           "2023-09-12 09:15:00.100,Sell Trade,40,12.45,498\n"
                           "2023-03-21 13:37:29.384,Trading Fee,,,-1.5\n"
                           "2023-03-21 13:37:29.383,Buy Trade,40,11.08,-443.20\n"}) {
    // Both orders must give the same lines, oldest first. A fee row that stands between two trades
    // belongs to the one of its own day.
    EXPECT_EQ(lines_of(convert_export(header + rows, fee_rows)),
              (std::vector<std::string>{line("230321", "444.70", "11.08", "40"),
                                        line("230912", "-496.50", "12.45", "-40")}))
        << rows;
  }
  // The purchase beside this fee is a day later, so the fee is not added to it; dropping it
  // silently would understate the costs.
  EXPECT_EQ(convert_export(header + "2023-03-20 10:00:00,Trading Fee,,,-1.5\n"
                                    "2023-03-21 13:37:29,Buy Trade,40,11.08,-443.20\n",
                           fee_rows)
                .problems,
            (std::vector<ImportProblem>{
                {2, "the fee row stands beside no trade of its day to add it to"}}));
}

// The close row holds the old shares and the open row the new: 6.6 / 2.2 = 3. The earlier purchase
// of 2.2 shares at 870 becomes 6.6 at 290.00, its amount stays 1914.00, and the split rows give no
// line.
TEST(ExportReadingsTest, ASplitOfTwoRowsIsItsNewSharesOverItsOld) {
  const std::string header = "Time,Action,Shares,Price,Amount\n";
  EXPECT_EQ(
      lines_of(convert_export(header + "2022-03-01 15:00,Market buy,2.2,870,1914\n"
                                       "2022-08-25 06:00,Stock split close,2.2,887,1951.40\n"
                                       "2022-08-25 06:00,Stock split open,6.6,295.67,1951.40\n",
                              {})),
      (std::vector<std::string>{line("220301", "1914.00", "290.00", "6.6")}));
  EXPECT_EQ(convert_export(header + "2022-03-01 15:00,Market buy,2.2,870,1914\n"
                                    "2022-08-25 06:00,Stock split open,6.6,295.67,1951.40\n",
                           {})
                .problems,
            (std::vector<ImportProblem>{
                {3, "the split's new shares have no old shares beside them on their day"}}));
  // No shares on either side is no ratio, and nothing is restated by it.
  for (const char* legs : {"2022-08-25 06:00,Stock split close,2.2,887,1951.40\n"
                           "2022-08-25 06:00,Stock split open,0,295.67,1951.40\n",
                           "2022-08-25 06:00,Stock split close,0,887,1951.40\n"
                           "2022-08-25 06:00,Stock split open,6.6,295.67,1951.40\n"}) {
    EXPECT_EQ(
        convert_export(header + "2022-03-01 15:00,Market buy,2.2,870,1914\n" + legs, {}).problems,
        (std::vector<ImportProblem>{{3, "the split's old and new shares give no ratio"}}))
        << legs;
  }
}

// A trade of no shares has no price, and a price from its amount would divide by 0.
TEST(ExportReadingsTest, ATradeOfNoSharesIsAProblem) {
  // Without a Price column the price would have to be 50 / 0. With one it is given as 5, and the
  // row is refused all the same.
  for (const char* header : {"Date,Action,Shares,Amount\n", "Date,Action,Shares,Price,Amount\n"}) {
    const bool priced = std::string_view(header).find("Price") != std::string_view::npos;
    const std::string rows = priced ? "2024-01-02,Buy,0.00,5,0\n" : "2024-01-02,Buy,0.00,50\n";
    EXPECT_EQ(convert_export(header + rows, {}).problems,
              (std::vector<ImportProblem>{
                  {2, "the shares '0.00' are none: a trade buys or sells shares"}}))
        << header;
  }
}

// A negative count is the shares taken away: 320 - 310 leaves 10, a ratio of 1:32, so the purchase
// at 0.50 is restated to 10 shares at 16.00 and its amount stays 160.00.
TEST(ExportReadingsTest, AReverseSplitThatGivesSharesTellsNoRatio) {
  const std::string header = "Date,Action,Symbol,Shares,Price,Amount\n";
  const std::string bought = "2024-01-02,Buy,TNXP,320,0.50,160\n";
  EXPECT_EQ(
      lines_of(convert_export(header + bought + "2024-06-10,Reverse Split,TNXP,-310,,\n", {})),
      (std::vector<std::string>{line("240102", "160.00", "16.00", "10")}));
  // A reverse split takes shares away, so a positive 10 cannot be the change in the holding, and
  // it is not taken for the holding afterwards either.
  EXPECT_EQ(convert_export(header + bought + "2024-06-10,Reverse Split,TNXP,10,,\n", {}).problems,
            (std::vector<ImportProblem>{
                {3,
                 "the reverse split gives shares ('10'), which tells no ratio; write its ratio, "
                 "such as 1:10, in the row's shares field"}}));
  EXPECT_EQ(convert_export(header + bought + "2024-06-10,Reverse Split,TNXP,2:1,,\n", {}).problems,
            (std::vector<ImportProblem>{{3, "the reverse split's ratio '2:1' is not below 1"}}));
}

// ORDER marks a trade without its direction, which BUY or SELL in the other column supplies. An
// empty field adds nothing, so DIVIDEND alone is no trade and is skipped.
TEST(ExportReadingsTest, ARowOfSeveralActionColumnsIsWhatTheyTellTogether) {
  const ConversionSettings two = with(
      "--date Date\n--action Buy / Sell\n--action Type\n--trade ORDER\n--shares Quantity\n"
      "--price Price\n--amount Total\n");
  const std::string header = "Date,Type,Buy / Sell,Quantity,Price,Total\n";
  const Conversion conversion = convert_export(header +
                                                   "2024-01-02,ORDER,BUY,10,5,50\n"
                                                   "2024-01-03,DIVIDEND,,10,0.1,1\n"
                                                   "2024-02-01,ORDER,SELL,10,6,60\n",
                                               two);
  EXPECT_EQ(lines_of(conversion),
            (std::vector<std::string>{line("240102", "50.00", "5.00", "10"),
                                      line("240201", "-60.00", "6.00", "-10")}));
  EXPECT_EQ(conversion.notes.back(), "skipped 1 row that is not a trade: DIVIDEND 1");
  // Neither column wins over the other. The message gives BUY before Sell, which is the order of
  // the --action options and not that of the columns in the header.
  EXPECT_EQ(convert_export(header + "2024-01-02,Sell,BUY,10,5,50\n", two).problems,
            (std::vector<ImportProblem>{
                {2, "the actions 'BUY' and 'Sell' make the row both a purchase and a sale"}}));
}

// The first price, 50 USD, gives way to 183.20 / 4 = 45.80. The second row has one currency and a
// rate of 1, so 50 stands. The third has EUR twice but a rate of 1.11, and there too the amount
// decides: 33.30 / 3 = 11.10, not 10.
TEST(ExportReadingsTest, APriceInAnotherCurrencyThanTheAmountIsTheAmountOverTheShares) {
  const ConversionSettings currencies = command(
      "--price-currency Price Currency\n--amount-currency Amount Currency\n--exchange-rate Rate");
  const std::string header =
      "Date,Action,Shares,Price,Price Currency,Amount,Amount Currency,Rate\n";
  EXPECT_EQ(lines_of(convert_export(header + "2024-01-02,Buy,4,50,USD,183.20,EUR,\n"
                                             "2024-01-03,Buy,4,50,EUR,200,EUR,1\n"
                                             "2024-01-04,Buy,3,10,EUR,33.30,EUR,1.11\n",
                                    currencies)),
            (std::vector<std::string>{line("240102", "183.20", "45.80", "4"),
                                      line("240103", "200.00", "50.00", "4"),
                                      line("240104", "33.30", "11.10", "3")}));
}

// Rounded to the shares column, fractions of a share must still leave the holding where the
// export leaves it.
TEST(ExportReadingsTest, RoundedFractionsOfASharePastTheThresholdAreAProblem) {
  const std::string header = "Date,Action,Shares,Price,Amount\n";
  // The shares column has nine characters, which leaves four decimals after 1234 and the point:
  // each purchase is written as 1234.5678 and loses 0.0000449.
  const std::string buy = ",Buy,1234.5678449,1,1234.57\n";
  // The sale is twice 1234.5678449. Its minus sign takes a character, so it is written with three
  // decimals as -2469.136. The written holding ends at 2469.1356 - 2469.136 = -0.0004 instead of
  // 0, which is still under 0.0005.
  const Conversion two = convert_export(
      header + "2024-01-02" + buy + "2024-01-03" + buy + "2024-02-01,Sell,2469.1356898,1,2469.14\n",
      {});
  EXPECT_EQ(lines_of(two),
            (std::vector<std::string>{line("240102", "1234.57", "1.00", "1234.5678"),
                                      line("240103", "1234.57", "1.00", "1234.5678"),
                                      line("240201", "-2469.14", "1.00", "-2469.136")}));
  EXPECT_EQ(two.notes.back(),
            "rounded 3 rows' shares to the digits the shares column holds, an exact half up: "
            "line 2, 1234.5678449 to 1234.5678; line 3, 1234.5678449 to 1234.5678; line 4, "
            "-2469.1356898 to -2469.136");
  // One more purchase passes the limit: 3 * 1234.5678 = 3703.7034, the sale is written as
  // 3703.704, and the holding ends at -0.0006.
  const Conversion three =
      convert_export(header + "2024-01-02" + buy + "2024-01-03" + buy + "2024-01-04" + buy +
                         "2024-02-01,Sell,3703.7035347,1,3703.70\n",
                     {});
  EXPECT_EQ(three.problems,
            (std::vector<ImportProblem>{
                {5,
                 "the shares rounded to the shares column, this row's and those before it, leave "
                 "the holding 0.0005 shares or more away from the export's, which lotwright would "
                 "see as shares still held or sold twice"}}));
}

// A trade dropped without a word would leave the holding wrong, so it is reported even where the
// table's rules would pass over its row. The Total row and the disclaimer are no trades and raise
// no problem.
TEST(ExportReadingsTest, ATradeTheTableDoesNotHoldIsAProblemNotARowPassedOver) {
  const std::string header = "Date,Action,Symbol,Shares,Price,Amount\n";
  ConversionSettings kept;
  kept.symbol = "ACME";
  // A trade without a date, and one below a row that ended the table.
  EXPECT_EQ(convert_export(header + "2024-01-02,Buy,ACME,1,1,1\n"
                                    "Total,,,,,9\n"
                                    "soon,Sell,ACME,1,1,1\n"
                                    "Disclaimer\n"
                                    "2024-02-01,Sell,ACME,1,1,1\n",
                           kept)
                .problems,
            (std::vector<ImportProblem>{
                {4, "the date 'soon' is not written as %Y-%m-%d"},
                {6,
                 "the row is a trade below the row that ended the table (line 5, which holds no "
                 "date and is not as wide as the header)"}}));
  // A trade that leaves off an empty last field and holds no date ends the table itself.
  for (const auto& [date, problem] :
       {std::pair{"", "the date field is empty"},
        std::pair{"2024-02-30", "the date '2024-02-30' is not a day of the calendar"}}) {
    // The header has seven names and the Sell row six fields, so by its width and missing date it
    // would end the table. Being a trade, it is reported with what is wrong with its date; 30
    // February has the right form but is no day.
    EXPECT_EQ(convert_export("Date,Action,Symbol,Shares,Price,Amount,Note\n"
                             "2024-01-02,Buy,ACME,1,1,1,\n" +
                                 std::string(date) + ",Sell,ACME,1,1,1\n",
                             kept)
                  .problems,
              (std::vector<ImportProblem>{{3, problem}}));
  }
  // A statement's split of the security in a section of its own.
  EXPECT_EQ(convert_export("Trades,Header,Symbol,Date/Time,Quantity,T. Price,Proceeds\n"
                           "Trades,Data,ACME,2024-01-02,10,5,-50\n"
                           "Corporate Actions,Header,Date/Time,Description,Quantity\n"
                           "Corporate Actions,Data,2024-03-01,ACME Split 4 for 1,30\n",
                           kept)
                .problems,
            (std::vector<ImportProblem>{
                {4,
                 "the row tells of a split of ACME outside the table of trades, which would leave "
                 "its trades unrestated; write the split as a row of the table, with its ratio"}}));
}

// The lines hold the day but no time, so their order alone tells which trade came first. The sale
// at 15:00 must move to the end, or it would stand before the purchases it draws on.
TEST(ExportReadingsTest, TimesOrderTheTradesOfADay) {
  EXPECT_EQ(lines_of(convert_export("Time,Action,Shares,Price,Amount\n"
                                    "2024-01-02 15:00:00,Sell,5,7,35\n"
                                    "2024-01-02 10:00:00,Buy,10,5,50\n"
                                    "2024-01-02 11:00:00,Buy,10,6,60\n",
                                    {})),
            (std::vector<std::string>{line("240102", "50.00", "5.00", "10"),
                                      line("240102", "60.00", "6.00", "10"),
                                      line("240102", "-35.00", "7.00", "-5")}));
}

// Trades are counted, not rows: ACME has three rows, but its dividend is left out, which makes 2.
TEST(ExportReadingsTest, TheSecuritiesOfAnExportAreListedWithTheirTrades) {
  const Conversion listing = list_symbols(
      "Date,Action,Symbol,ISIN,Shares,Price,Amount\n"
      "2024-01-02,Buy,BOLT,US0000000002,1,1,1\n2024-01-03,Buy,ACME,US0000000001,1,1,1\n"
      "2024-01-04,Dividend,ACME,US0000000001,,,1\n2024-01-05,Sell,ACME,US0000000001,1,1,1\n",
      {});
  // The listing comes back in the field that otherwise holds the transaction file. It has no
  // header line and ends its lines in \n, so lines_of() cannot split it.
  EXPECT_EQ(listing.transaction_file,
            "ACME (US0000000001)  2 trades\nBOLT (US0000000002)  1 trade\n");
}

// The default names would fit the first export, but with the true beside the layouts they are not
// fallen back on, and the export is refused.
TEST(ExportReadingsTest, TheLayoutNamedMustBeTheExports) {
  const std::vector<NamedLayout> layouts{
      {"broker", with("--date Run Date\n--shares Quantity\n--amount Amount ($)\n")}};
  EXPECT_EQ(convert_export("Date,Shares,Amount\n2024-01-02,1,1\n", {}, {layouts, true}).problems,
            (std::vector<ImportProblem>{
                {0, "no row of the export holds every column that the layout 'broker' names"}}));
  // With no price column the price is 1 / 1 = 1.00, and 01/13/2024 is read month first although
  // the layout names no date form.
  const Conversion taken =
      convert_export("Run Date,Quantity,Amount ($)\n01/13/2024,1,1\n", {}, {layouts, true});
  EXPECT_EQ(lines_of(taken), (std::vector<std::string>{line("240113", "1.00", "1.00", "1")}));
  EXPECT_EQ(taken.notes.front(),
            "read as the layout 'broker', which the header row (line 1) matches");
}

}  // namespace
}  // namespace lotwright::importer
