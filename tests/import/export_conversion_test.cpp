/*
 * Checks the conversion of a broker's CSV export into a transaction file of fixed columns, from
 * the text of the export to the finished lines. convert_export takes the text and the settings and
 * gives a Conversion: the file, or problems and an empty file, with notes on what was rounded.
 * Good conversions go through lines_of, which checks the file's frame and hands back its trades
 * for comparison; bad ones are compared by their whole list of problems. A problem's line counts
 * from 1 in the export, and 0 stands for the export as a whole.
 */
#include "import/export_conversion.h"
#include "import/import_problem_printing.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace lotwright::importer {

namespace {

// Each run of letters marks a column and its width. line() repeats these widths, and the problems
// expected for values too wide name them as numbers, so a change to one has to be made in all
// three.
const std::string guide = "YYMMDD DDDDDDDDDDDDDDDDDDDDD AAAAAAAAAA PPPPPPPPPP SSSSSSSSS";

// A line as the transaction file lays it out, from its columns' texts.
std::string line(const char* date, const char* description, const char* amount, const char* price,
                 const char* shares) {
  // The widths 6, 21, 10, 10 and 9 with 4 blanks between them make 60 characters. They are least
  // widths: a text longer than its column is not cut but pushes the rest to the right, so the
  // comparison fails instead of hiding it.
  char text[128];
  std::snprintf(text, sizeof text, "%-6s %-21s %10s %10s %9s", date, description, amount, price,
                shares);
  return text;
}

// The lines of a good conversion below the guide line, each checked to end in CR LF.
std::vector<std::string> lines_of(const Conversion& conversion) {
  std::vector<std::string> lines;
  // A good case should have no problems. Reporting each one here shows why a conversion failed,
  // where the missing lines alone would not.
  for (const ImportProblem& problem : conversion.problems) {
    ADD_FAILURE() << problem.line << ": " << problem.message;
  }
  const std::string& file = conversion.transaction_file;
  for (std::size_t start = 0; start < file.size();) {
    const std::size_t end = file.find("\r\n", start);
    // The loop has to end here: with end at npos, end + 2 would wrap round to 1 and the search
    // would start over near the top of the file.
    if (end == std::string::npos) {
      ADD_FAILURE() << "no CR LF after the last line";
      break;
    }
    lines.push_back(file.substr(start, end - start));
    start = end + 2;
  }
  // empty() is asked first because front() of an empty vector is undefined. Without the guide the
  // lines go back as they are, so that no trade is taken off in its place.
  if (lines.empty() || lines.front() != guide) {
    ADD_FAILURE() << "no guide line first";
    return lines;
  }
  lines.erase(lines.begin());
  return lines;
}

// With a symbol set, the rows of other securities are not examined, so shares of "xx" in one of
// them are no fault, and a row without a symbol is left out. With no symbol set, such a row
// belongs to the one security the export names.
ConversionSettings for_symbol(std::string symbol) {
  ConversionSettings settings;
  settings.symbol = std::move(symbol);
  return settings;
}

// Dates in ISO's form and numbers with a decimal point, stated rather than found.
ConversionSettings iso_and_points() {
  // The case of every fault needs these stated. Its rows mix 03/15/2024 with ISO dates and
  // 1.234,56 with decimal points, and with a stated form each odd value is a fault of its own row.
  ConversionSettings settings;
  settings.dates = DateFormat();
  settings.decimal_mark = DecimalMark::point;
  return settings;
}

ConversionSettings listed(ListedOrder order) {
  ConversionSettings settings;
  settings.order = order;
  return settings;
}

// Left at nullopt, the order has to be found from the dates, first from those of the chosen
// symbol's rows.
ConversionSettings kept(std::string symbol, std::optional<ListedOrder> order = std::nullopt) {
  ConversionSettings settings;
  settings.symbol = std::move(symbol);
  settings.order = order;
  return settings;
}

// Empty settings leave the forms of dates and numbers and the order of the rows to be found from
// the export. The expected lines begin below the guide.
struct GoodCase {
  const char* name;
  std::string csv;
  ConversionSettings settings;
  std::vector<std::string> lines;
};

// Where there is an action it decides the signs: a sale of 120 for 960.00 is written as -120 and
// -960.00. Where there is none, negative shares make a sale, and (120) in parentheses is -120; the
// positive 960 beside it becomes negative too, so that both columns of a sale carry the minus.
std::vector<GoodCase> good_cases() {
  ConversionSettings named;
  std::string problem;
  // The problem text is not looked at. A format that failed to parse would leave dates without a
  // value, as in the default settings, and the case would no longer test a stated format.
  named.dates = DateFormat::parse("%m/%d/%Y", problem);
  // The case that uses these names puts an account row and a blank one above the header, and the
  // header is found below them. A row of commas alone further down is no trade and no fault.
  named.names.of(ColumnRole::date) = {"Trade Date"};
  named.names.of(ColumnRole::action) = {"Type"};
  named.names.of(ColumnRole::shares) = {"Qty"};
  named.names.of(ColumnRole::price) = {"Unit Price"};
  named.names.of(ColumnRole::amount) = {"Net Amount"};
  // A split multiplies the shares of trades on earlier days by its factor and divides their price
  // by it, while the amount stays: 10 shares at 100.00 before a 1:10 split become 1 at 1000.00,
  // still 1000.00 in all. The 150 in that split's shares field yields to its ratio column. Amounts
  // and prices get at least two decimals if the column has room: 9999999999 fills its 10
  // characters by itself and is written without the .00, which would make 13.
  return {
      {"the worked example, the action deciding and the signs its own",
       "Date,Action,Quantity,Price,Amount,Description\n"
       "1986-01-15,Buy,100,$5.00,$500.00,BOUGHT 100 ACME\n"
       "1986-09-10,Buy,50,6,300,BOUGHT 50 ACME\n"
       "1987-03-01,Sell,120,8.00,\"$960.00\",SOLD 120 ACME\n",
       {},
       {"860115 BOUGHT 100 ACME           500.00       5.00       100",
        "860910 BOUGHT 50 ACME            300.00       6.00        50",
        "870301 SOLD 120 ACME            -960.00       8.00      -120"}},
      {"without an action negative shares sell; the dates are ordered, one day's as given",
       "date,shares,price,amount\n"
       "1987-03-01,(120),8,960\n"
       "1986-09-10,50,6,300.00\n"
       "1986-01-15,30,5,150\n"
       "1987-03-01,-5,8,-40\n"
       "1986-01-15,70,5.00,350\n",
       {},
       {line("860115", "", "150.00", "5.00", "30"), line("860115", "", "350.00", "5.00", "70"),
        line("860910", "", "300.00", "6.00", "50"), line("870301", "", "-960.00", "8.00", "-120"),
        line("870301", "", "-40.00", "8.00", "-5")}},
      {"quoted descriptions with commas, quotes and line breaks",
       "Date,Description,Shares,Price,Amount\r\n"
       "2024-03-15,\"Bought 100 Cormorant, Inc. common stock\",100,10,1000\r\n"
       "2024-03-16,\"He said \"\"sell\"\"\",-10,11,-110\r\n"
       "2024-03-17,\"two\r\nlines\",-5,12,-60\r\n",
       {},
       {line("240315", "Bought 100 Cormorant,", "1000.00", "10.00", "100"),
        line("240316", "He said \"sell\"", "-110.00", "11.00", "-10"),
        line("240317", "two  lines", "-60.00", "12.00", "-5")}},
      {"blanks and tabs around a field, even inside its quotes, are no part of it",
       "\"Date\t\",\" Symbol\",\"\tAction \",Shares,Price,Amount\n"
       "\"\t2024-01-03 \",\"\tACME\t\",\" Buy\t\",\"\t10\",\" 5\t\",\"\t50\t\"\n"
       "\" 2024-02-01\t\",\"acme \",\"\tSell\t\",\"10 \",\"\t6 \",\" 60\"\n",
       for_symbol("ACME"),
       {line("240103", "", "50.00", "5.00", "10"), line("240201", "", "-60.00", "6.00", "-10")}},
      {"--symbol keeps one security's rows, in any case, and looks at no other row",
       "Date,Symbol,Action,Shares,Price,Amount\n"
       "2024-01-02,BOLT,Dividend,,,12.00\n"
       "2024-01-03,ACME,Buy,10,5,50\n"
       "2024-01-04,bolt,Buy,xx,1,1\n"
       "2024-01-05,,Deposit,,,100\n"
       "2024-02-01,acme,Sell,10,6,60\n",
       for_symbol("Acme"),
       {line("240103", "", "50.00", "5.00", "10"), line("240201", "", "-60.00", "6.00", "-10")}},
      {"one symbol needs no --symbol, and rows without one are its",
       "Date,Symbol,Shares,Price,Amount\n"
       "2024-01-03,ACME,10,5,50\n"
       "2024-01-04,,5,5,25\n"
       "2024-02-01,acme,-15,6,-90\n",
       {},
       {line("240103", "", "50.00", "5.00", "10"), line("240104", "", "25.00", "5.00", "5"),
        line("240201", "", "-90.00", "6.00", "-15")}},
      {"a 2:1 and a 3:2 split restate the trades dated before them, not those of their day",
       "Date,Action,Shares,Price,Amount\n"
       "2020-01-10,Buy,100,30.00,3000.00\n"
       "2020-06-01,Split,2:1,,\n"
       "2020-06-01,Buy,10,16.00,160.00\n"
       "2021-01-04,Sell,60,20.00,1200.00\n"
       "2022-03-01,Split,3:2,,\n"
       "2022-05-02,Sell,75,18.00,1350.00\n",
       {},
       // 100 x 2 x 3/2 = 300 at 30 / 3 = 10; 10 x 3/2 = 15 at 16 / 1.5 = 10.666..., rounded
       // to the column; 60 x 3/2 = 90 at 13.333...
       {line("200110", "", "3000.00", "10.00", "300"),
        line("200601", "", "160.00", "10.6666667", "15"),
        line("210104", "", "-1200.00", "13.3333333", "-90"),
        line("220502", "", "-1350.00", "18.00", "-75")}},
      {"a ratio column holds the ratio, and a reverse split restates too",
       "Date,Action,Shares,Price,Amount,Ratio\n"
       "2019-05-01,Buy,10,100.00,1000.00,\n"
       "2019-08-01,Stock Split,150,,,1:10\n"
       "2019-09-01,Sell,1,1010.00,1010.00,\n",
       {},
       {line("190501", "", "1000.00", "1000.00", "1"),
        line("190901", "", "-1010.00", "1010.00", "-1")}},
      {"other names, another date form; rows above the header and blank rows left out",
       "\xEF\xBB\xBF"
       "Account,12345\r\n"
       "\r\n"
       "Trade Date,Type,Qty,Unit Price,Net Amount\r\n"
       "03/15/2024,BUY,\"1,000\",$12.125,\"$12,125.00\"\r\n"
       ",,,,\r\n"
       "3/5/2025,SELL,400,$15,\"$6,000.00\"\r\n",
       named,
       {line("240315", "", "12125.00", "12.125", "1000"),
        line("250305", "", "-6000.00", "15.00", "-400")}},
      {"every digit kept: the least values the program keeps, and the widest",
       "date,shares,price,amount\n"
       "2024-01-02,0.005,2,0.01\n"
       "2024-01-02,2,0.005,0.01\n"
       "2024-01-03,8100,1234567.89,9999999999\n"
       "2024-01-03,12345678,1,12345678\n"
       "2024-01-04,-1234.567,810,-999999.99\n"
       "2024-01-05,1.5,12.3456789,18.519\n",
       listed(ListedOrder::oldest_first),
       {line("240102", "", "0.01", "2.00", "0.005"), line("240102", "", "0.01", "0.005", "2"),
        line("240103", "", "9999999999", "1234567.89", "8100"),
        line("240103", "", "12345678", "1.00", "12345678"),
        line("240104", "", "-999999.99", "810.00", "-1234.567"),
        line("240105", "", "18.519", "12.3456789", "1.5")}},
  };
}

TEST(ExportConversionTest, ExportsBecomeTransactionFiles) {
  for (const GoodCase& c : good_cases()) {
    // The trace also covers the failures that lines_of adds, which do not name the case
    // themselves.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(lines_of(convert_export(c.csv, c.settings)), c.lines);
  }
}

// The problems are the complete list in its order, so a problem too many or one out of place fails
// a case as a wrong text does.
struct BadCase {
  const char* name;
  std::string csv;
  ConversionSettings settings;
  std::vector<ImportProblem> problems;
};

const std::string header = "Date,Action,Shares,Price,Amount\n";

std::vector<BadCase> bad_cases() {
  // The bound itself is allowed: a good case writes 0.005 shares and a price of 0.005, while 0.004
  // and 0.001 are refused here.
  const std::string leaves_out = ", and lotwright would leave the trade out";
  // Restated shares must be exact: 10 x 1/3 x 2 is 20/3, a problem, whereas a price that does not
  // come out even is rounded. The limits apply after signs and splits: 1234567.89 fills 10
  // characters, but the minus of a sale makes 11; 600000000 shares doubled need 10 characters in a
  // column of 9; a price of 0.04 divided by 10 falls below 0.005. In the last case the two ratios
  // multiply to nearly 10 to the 24th, more than 64 bits hold.
  return {
      {"an empty file", "", {}, {{0, "holds no header row"}}},
      {"blank lines only", "\n ,, \n\n", {}, {{0, "holds no header row"}}},
      {"a header without some columns",
       "\n\nDate,Count,Shares\n2024-01-02,1,1\n",
       {},
       {{3,
         "the header names no amount column (its columns: 'Date', 'Count', 'Shares'); --amount "
         "gives it another name"}}},
      {"a header without one column",
       "Date,Shares,Price,Sum\n",
       {},
       {{1,
         "the header names no amount column (its columns: 'Date', 'Shares', 'Price', "
         "'Sum'); --amount gives it another name"}}},
      {"two columns for one role",
       "Date,Shares,Quantity,Price,Amount\n",
       {},
       {{1,
         "the columns 'Shares' and 'Quantity' both answer to the shares column; choose one "
         "with --shares"}}},
      {"--symbol without a symbol column",
       header + "2024-01-02,Buy,1,1,1\n",
       for_symbol("ACME"),
       {{1, "the header names no symbol or ISIN column for --symbol to look in"}}},
      {"several securities without --symbol",
       "Date,Symbol,Shares,Price,Amount\n2024-01-02,ACME,1,1,1\n2024-01-03,BOLT,1,1,1\n"
       "2024-01-04,acme,1,1,1\n2024-01-05,CRANE,1,1,1\n",
       {},
       {{0,
         "holds the trades of several securities (ACME, BOLT, CRANE); choose one with "
         "--symbol"}}},
      {"no row of the symbol asked for",
       "Date,Symbol,Shares,Price,Amount\n2024-01-02,BOLT,1,1,1\n2024-01-03,CRANE,1,1,1\n",
       for_symbol("ACME"),
       {{0, "holds no row of the symbol ACME; its symbols are BOLT, CRANE"}}},
      {"no row of the symbol, and no symbols at all",
       "Date,Symbol,Shares,Price,Amount\n2024-01-02,,1,1,1\n",
       for_symbol("ACME"),
       {{0, "holds no row of the symbol ACME"}}},
      {"a header and no trades", header, {}, {{0, "holds no trades"}}},
      {"every fault of every row, in line order",
       header + "2024-01-02,Buy,1,1\n"                                  // 2
                "2024-01-03,Bye,1,1,1\n"                                // 3
                ",Buy,1,1,1\n"                                          // 4
                "03/15/2024,Buy,1,1,1\n"                                // 5
                "2024-02-30,Buy,1,1,1\n"                                // 6
                "1965-03-01,Buy,1,1,1\n"                                // 7
                "2024-01-04,Buy,,1.0000000000000000001,1.234,56\n"      // 8: a sixth field
                "2024-01-04,Buy,,1.0000000000000000001,\"1.234,56\"\n"  // 9
                "2024-01-05,Buy,1,-5.00,5\n"                            // 10
                "2024-01-07,Buy,-100,5,500\n"                           // 11
                "2024-01-08,Split,,,\n"                                 // 12
                "2024-01-09,Split,two-for-one,,\n"                      // 13
                "2024-01-10,Split,0:1,,\n"                              // 14
                "2024-01-11,Sell Short,1,1,1\n",                        // 15
       iso_and_points(),
       {{2, "the amount field is empty"},
        {3,
         "the action 'Bye' (1 row) is none the action table knows; place it with --buy, "
         "--sell, --skip, --trade or --reinvest"},
        {4, "the date field is empty"},
        {5, "the date '03/15/2024' is not written as %Y-%m-%d"},
        {6, "the date '2024-02-30' is not a day of the calendar"},
        {7,
         "the date '1965-03-01' lies outside the years 1971 to 2070 that a transaction file "
         "can hold"},
        {8, "the row has 6 fields, the header 5"},
        {9, "the amount '1.234,56' is not a number"},
        {9, "the shares field is empty"},
        {9, "the price '1.0000000000000000001' has more digits than 18"},
        {10, "the price '-5.00' is negative"},
        {11, "the action 'Buy' buys, but the shares '-100' are negative"},
        {12, "the split has no ratio or shares in its shares field"},
        {13, "the split's ratio 'two-for-one' is not a ratio such as 2:1, 3:2, 4 for 1 or 1.5"},
        {14, "the split's ratio '0:1' is not above 0"},
        {15,
         "the action 'Sell Short' is a short sale or its cover, which lotwright cannot take: "
         "it matches a sale against shares already held"}}},
      {"positive shares for a negative amount, and no action",
       header + "2024-01-02,Buy,10,1,10\n2024-01-06,,100,5,-500.00\n",
       {},
       {{3,
         "the amount -500 is negative and the shares 100 are positive, and no action tells "
         "whether the row is a purchase or a sale; --cash-flow-signs reads a negative amount "
         "as money paid for a purchase"}}},
      {"a split with a ratio column and none in it",
       "Date,Action,Shares,Price,Amount,Ratio\n2024-01-02,Buy,1,1,1,\n"
       "2024-01-03,Split,,,,\n",
       {},
       {{3, "the split has no ratio in its ratio field, nor shares in its shares field"}}},
      {"a fault of the quoting, after the faults of the rows before it",
       header + "2024-01-02,Buy,x,1,1\n2024-01-03,Buy,1,1,1\"\n2024-01-04,Buy,y,1,1\n",
       {},
       {{2, "the shares 'x' is not a number"},
        {3,
         "a quote stands inside a field that does not begin with one, or text follows a "
         "closing quote"}}},
      {"a quoted field never closed",
       header + "2024-01-02,Buy,1,1,1\n2024-01-03,\"Buy,1,1,1\n2024-01-04,Buy,1,1,1\n",
       {},
       {{3, "a quoted field is not closed before the end of the file"}}},
      {"a split before every trade, and splits alone",
       header + "2024-01-02,Split,2:1,,\n2024-01-02,Buy,1,1,1\n2024-01-01,Split,3:2,,\n",
       {},
       {{2, "the split comes before every trade"}, {4, "the split comes before every trade"}}},
      {"restated shares that no decimal writes, after two splits",
       header + "2024-01-02,Buy,10,3,30\n2024-01-04,Split,1:3,,\n2024-01-05,Split,2:1,,\n",
       {},
       {{2,
         "the shares 10, restated by the splits of lines 3 (1:3) and 4 (2:1), come to 20/3, "
         "which no decimal writes exactly"}}},
      {"restated shares that no decimal writes",
       header + "2024-01-02,Sell,10,3,30\n2024-01-04,Split,1:3,,\n",
       {},
       {{2,
         "the shares -10, restated by the split of line 3 (1:3), come to -10/3, which no "
         "decimal writes exactly"}}},
      {"restated shares too wide",
       header + "2024-01-02,Buy,600000000,0.01,6000000\n2024-01-04,Split,2:1,,\n",
       {},
       {{2,
         "the shares 600000000, restated by the split of line 3 (2:1), come to 1200000000, "
         "which does not fit the 9 characters of the shares column"}}},
      {"numbers too wide for their columns, and values the program would leave out",
       header + "2024-01-02,Sell,1,1234567.89,1234567.89\n"
                "2024-01-03,Sell,123456789,0.005,617284\n"
                "2024-01-04,Buy,0.01,12345678901,123456789\n"
                "2024-01-05,Buy,0.1,0.01,0.001\n"
                "2024-01-06,Buy,1000,0.001,1\n"
                "2024-01-07,Sell,0.004,250,1\n"
                "2024-01-08,Buy,0.001,0,0\n",
       {},
       {{2, "the amount -1234567.89 does not fit the 10 characters of the amount column"},
        {3, "the shares -123456789 do not fit the 9 characters of the shares column"},
        {4, "the price 12345678901 does not fit the 10 characters of the price column"},
        {5, "the amount 0.001 is less than 0.005 in size" + leaves_out},
        {6, "the price 0.001 is less than 0.005 in size" + leaves_out},
        {7, "the shares -0.004 are less than 0.005 in size" + leaves_out},
        {8, "the amount 0.00 is less than 0.005 in size" + leaves_out},
        {8, "the price 0.00 is less than 0.005 in size" + leaves_out},
        {8, "the shares 0.001 are less than 0.005 in size" + leaves_out}}},
      {"a restated price too small for the program",
       header + "2024-01-02,Buy,10,0.04,0.40\n2024-01-03,Split,10:1,,\n",
       {},
       {{2, "the price 0.004 is less than 0.005 in size" + leaves_out}}},
      {"a restated price too wide for its column",
       header + "2024-01-02,Buy,0.5,200000000,100000000\n2024-01-03,Split,1:100,,\n",
       {},
       {{2,
         "the price 200000000, restated by the split of line 3 (1:100), comes to "
         "20000000000, which does not fit the 10 characters of the price column"}}},
      {"split ratios whose product cannot be computed",
       header + "2024-01-02,Buy,1,1,1\n2024-01-03,Split,999999999999:1,,\n"
                "2024-01-04,Split,999999999999:1,,\n",
       {},
       {{2,
         "the ratios of the splits after the trade multiply to more than can be computed "
         "exactly"}}},
  };
}

TEST(ExportConversionTest, EveryProblemIsNamedAndNothingIsWritten) {
  for (const BadCase& c : bad_cases()) {
    SCOPED_TRACE(c.name);
    const Conversion conversion = convert_export(c.csv, c.settings);
    // One faulty row is enough to hold back the whole file; the good rows beside it are not
    // written.
    EXPECT_EQ(conversion.transaction_file, "");
    // Asserted because the loop below indexes both lists by the expected count. A mismatch prints
    // the problems found and ends the test, leaving the later cases unrun.
    ASSERT_EQ(conversion.problems.size(), c.problems.size())
        << testing::PrintToString(conversion.problems);
    for (std::size_t i = 0; i < c.problems.size(); ++i) {
      EXPECT_EQ(conversion.problems[i], c.problems[i]) << conversion.problems[i].message;
    }
  }
}

// Each name brokers give the action column, with the names they give the others: a sale
// found by any of them is a sale, never a purchase.
TEST(ExportConversionTest, TheActionColumnIsFoundByTheNamesBrokersGiveIt) {
  // Each layout has its columns in the same order, date, action, shares, price and amount, so that
  // one pair of rows fits them all.
  const struct {
    const char* header;
    const char* buy;
    const char* sell;
  } layouts[] = {
      {"Trade Date,Side,Qty,Share Price,Net Amount", "Buy", "Sell"},
      {"Run Date,Type,Units,Price ($),Amount ($)", "BUY", "SELL"},
      {"Activity Date,Transaction Type,No. of shares,Price / share,Total", "buy", "sell"},
      {"TradeDate,Trans Code,Quantity,TradePrice,NetCash", "Buy", "Sell"},
      {"Date/Time,Buy/Sell,Quantity,T. Price,Proceeds", "BUY", "SELL"},
      {"Transaction Date,Activity,Quantity,Unit Price,Value", "Bought", "Sold"},
      {"Time,Action,Quantity,Price,Net Cash", "Buy", "Sell"},
  };
  for (const auto& layout : layouts) {
    SCOPED_TRACE(layout.header);
    // Both rows have positive shares and amounts, so the action alone can tell the sale: its 10
    // and 60 have to come out as -10 and -60.00.
    const std::string csv = std::string(layout.header) + "\n2024-01-02," + layout.buy +
                            ",10,5,50\n2024-02-01," + layout.sell + ",10,6,60\n";
    EXPECT_EQ(lines_of(convert_export(csv, {})),
              (std::vector<std::string>{line("240102", "", "50.00", "5.00", "10"),
                                        line("240201", "", "-60.00", "6.00", "-10")}));
  }
}

TEST(ExportConversionTest, AColumnOptionThatNamesNoColumnIsRefused) {
  ConversionSettings settings;
  // An export may do without an action column, as several good cases do, but a name given for one
  // must be in the header. Passing over the wrong name would leave the kind of each row to its
  // signs, and the sale below has no negative number to show it.
  settings.names.give(ColumnRole::action, "Side");
  const Conversion conversion =
      convert_export("Date,Operation,Shares,Price,Amount\n2024-01-02,Sell,10,6,60\n", settings);
  EXPECT_EQ(conversion.transaction_file, "");
  EXPECT_EQ(conversion.problems,
            (std::vector<ImportProblem>{
                {1,
                 "--action names the column 'Side', which the header does not have (its "
                 "columns: 'Date', 'Operation', 'Shares', 'Price', 'Amount')"}}));
}

TEST(ExportConversionTest, RowsThatDifferInKindUnseenBySignsAreRefused) {
  // Nothing is negative in either row, so by the signs alone the sale of 10 would count as a
  // purchase of 10 more. The words under "Operation" give it away, although the header match does
  // not take that name for the action.
  const std::string csv =
      "Date,Operation,Shares,Price,Amount\n2024-01-02,Buy,10,5,50\n2024-02-01,Sell,10,6,60\n";
  const Conversion conversion = convert_export(csv, {});
  EXPECT_EQ(conversion.transaction_file, "");
  EXPECT_EQ(conversion.problems,
            (std::vector<ImportProblem>{
                {1,
                 "no column is named as the action and no shares or amount is negative, but the "
                 "column 'Operation' writes sales, which the signs would give as purchases; name "
                 "it with --action"}}));
  // Named, the column is the action; and signs that show the sale need no action at all.
  ConversionSettings named;
  named.names.give(ColumnRole::action, "Operation");
  EXPECT_EQ(lines_of(convert_export(csv, named)).size(), 2u);
  // The same unnamed column is no problem here, because the -10 already marks the second row as a
  // sale and the signs agree with the words.
  EXPECT_EQ(lines_of(convert_export("Date,Operation,Shares,Price,Amount\n2024-01-02,Buy,10,5,50\n"
                                    "2024-02-01,Sell,-10,6,-60\n",
                                    {})),
            (std::vector<std::string>{line("240102", "", "50.00", "5.00", "10"),
                                      line("240201", "", "-60.00", "6.00", "-10")}));
}

// A split row's one number is the shares the split gives (as several brokers write a 10-for-1
// split of 1 share: 9), never its ratio; the ratio follows from the shares held that day.
TEST(ExportConversionTest, ASplitsOneNumberIsTheSharesItGives) {
  // For H shares held and G given the factor is (H + G) / H. 9 given to 1 make 10; -90 of 100
  // leave 10/100, so 60 shares at 10.00 become 6 at 100.00. In the third case 10 bought less 4
  // sold are 6, which the 2:1 split makes 12, and 12 more make 24, another 2:1. Trades before both
  // splits take the factor 4: 10 shares at 8.00 become 40 at 2.00.
  const struct {
    const char* name;
    std::string csv;
    std::vector<std::string> lines;
  } cases[] = {
      {"9 shares given to 1 held: 10 for 1",
       header + "2024-06-13,Buy,1,1680.00,1680.00\n2024-07-12,Stock Split,9,,\n"
                "2024-08-01,Sell,10,170.00,1700.00\n",
       {line("240613", "", "1680.00", "168.00", "10"),
        line("240801", "", "-1700.00", "170.00", "-10")}},
      {"a reverse split gives a negative number: 90 of 100 taken, 1 for 10",
       header + "2019-05-01,Buy,60,10.00,600.00\n2019-05-02,Buy,40,10.00,400.00\n"
                "2019-08-01,Split,-90,,\n2019-09-01,Sell,10,100.00,1000.00\n",
       {line("190501", "", "600.00", "100.00", "6"), line("190502", "", "400.00", "100.00", "4"),
        line("190901", "", "-1000.00", "100.00", "-10")}},
      {"the shares held are those after the sales and the earlier splits",
       header + "2020-01-10,Buy,10,8.00,80.00\n2020-02-10,Sell,4,9.00,36.00\n"
                "2020-03-02,Split,2:1,,\n2021-03-01,Split,12,,\n",
       // 6 held become 12 at the 2:1 split; 12 more make the second split 2:1 too.
       {line("200110", "", "80.00", "2.00", "40"), line("200210", "", "-36.00", "2.25", "-16")}},
      {"a ratio written as 4 for 1 in the shares field",
       header + "2020-01-10,Buy,10,8.00,80.00\n2020-03-02,Split,4 for 1,,\n",
       {line("200110", "", "80.00", "2.00", "40")}},
      {"one number in a ratio column is the ratio",
       "Date,Action,Shares,Price,Amount,Ratio\n2020-01-10,Buy,10,8.00,80.00,\n"
       "2020-03-02,Split,5,,,1.5\n",
       {line("200110", "", "80.00", "5.33333333", "15")}},
  };
  // In the last case the 1.5 stands in the ratio column and is the factor itself: 10 shares become
  // 15 at 8.00 / 1.5. Taken as shares given, it would make a factor of 11.5/10.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(lines_of(convert_export(c.csv, {})), c.lines);
  }
}

// The factor (held + given) / held needs shares before the split and shares after it. 10 bought
// and 10 sold leave 0 to divide by, and -10 given to 10 would make the factor 0; both are faults
// of the split's line. 3 given to 7 is a sound 10:7, but 3 x 10/7 is 30/7, so there the fault is
// named at each trade it cannot restate.
TEST(ExportConversionTest, ASplitThatLeavesNoWholeHoldingIsAProblem) {
  const struct {
    const char* name;
    std::string csv;
    std::vector<ImportProblem> problems;
  } cases[] = {
      {"nothing held",
       header + "2024-01-02,Buy,10,1,10\n2024-01-03,Sell,10,1,10\n2024-01-04,Split,9,,\n",
       {{4, "the split gives 9 shares, but no shares are held before it"}}},
      {"all taken",
       header + "2024-01-02,Buy,10,1,10\n2024-01-04,Split,-10,,\n",
       {{3, "the split gives -10 shares of the 10 held before it, which leaves none"}}},
      {"3 given to 7 held in lots of 3 and 4",
       header + "2024-01-02,Buy,3,1,3\n2024-01-03,Buy,4,1,4\n2024-01-04,Split,3,,\n",
       {{2,
         "the shares 3, restated by the split of line 4 (3 shares given to 7, 10:7), come to "
         "30/7, which no decimal writes exactly"},
        {3,
         "the shares 4, restated by the split of line 4 (3 shares given to 7, 10:7), come to "
         "40/7, which no decimal writes exactly"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Conversion conversion = convert_export(c.csv, {});
    EXPECT_EQ(conversion.transaction_file, "");
    EXPECT_EQ(conversion.problems, c.problems);
  }
}

// First in, first out takes the lot bought first: an export that lists its newest row first
// gives a day's trades in the reverse of the order they happened.
TEST(ExportConversionTest, ADaysTradesComeInTheOrderTheyHappened) {
  // The two purchases of 2024-02-01 differ in price so that their order shows: the one at 5.00 is
  // listed below the one at 6.00 and therefore happened first.
  const std::string newest_first = header +
                                   "2024-03-01,Sell,5,7,35\n"
                                   "2024-02-01,Buy,10,6,60\n"
                                   "2024-02-01,Buy,10,5,50\n"
                                   "2024-01-15,Buy,1,4,4\n";
  // Taken together these rows have no single direction: they go back to 2024-01-15 and then jump
  // forward to 2024-05-01 where the next security begins. The rows of ACME alone go back at each
  // change of date.
  const std::string grouped_newest_first =
      "Date,Action,Symbol,Shares,Price,Amount\n"
      "2024-03-01,Sell,ACME,5,7,35\n2024-02-01,Buy,ACME,10,6,60\n2024-02-01,Buy,ACME,10,5,50\n"
      "2024-01-15,Buy,ACME,1,4,4\n2024-05-01,Buy,BOLT,1,1,1\n2024-04-01,Buy,BOLT,1,1,1\n";
  // The same four trades are expected from each case that uses this list, however its export
  // arranges them.
  const std::vector<std::string> oldest_first_lines{
      line("240115", "", "4.00", "4.00", "1"), line("240201", "", "50.00", "5.00", "10"),
      line("240201", "", "60.00", "6.00", "10"), line("240301", "", "-35.00", "7.00", "-5")};
  // Where the chosen security's rows all fall on one day they cannot show a direction, and the
  // export's other rows decide: BOLT on 2024-03-01 stands above ACME on 2024-02-01, so the newest
  // is first and ACME's two rows are turned round. Where the whole export is one day, the stated
  // order decides whether the rows are turned.
  const struct {
    const char* name;
    std::string csv;
    ConversionSettings settings;
    std::vector<std::string> lines;
  } cases[] = {
      {"newest first, found from the dates", newest_first, {}, oldest_first_lines},
      {"newest first, stated", newest_first, listed(ListedOrder::newest_first), oldest_first_lines},
      {"oldest first",
       header + "2024-01-15,Buy,1,4,4\n2024-02-01,Buy,10,5,50\n"
                "2024-02-01,Buy,10,6,60\n2024-03-01,Sell,5,7,35\n",
       {},
       oldest_first_lines},
      {"in no order: sorted by date, a day's rows as listed",
       header + "2024-02-01,Buy,10,5,50\n2024-03-01,Sell,5,7,35\n2024-01-15,Buy,1,4,4\n"
                "2024-02-01,Buy,10,6,60\n",
       {},
       oldest_first_lines},
      // Rows grouped by security, each group newest first: the security's own rows tell.
      {"grouped by security, each group newest first", grouped_newest_first, kept("ACME"),
       oldest_first_lines},
      {"grouped by security, each group newest first, stated", grouped_newest_first,
       kept("ACME", ListedOrder::newest_first), oldest_first_lines},
      {"the security's rows on one day, the export's newest first",
       "Date,Action,Symbol,Shares,Price,Amount\n2024-03-01,Buy,BOLT,1,1,1\n"
       "2024-02-01,Buy,ACME,10,5,50\n2024-02-01,Buy,ACME,10,6,60\n",
       kept("ACME"),
       {line("240201", "", "60.00", "6.00", "10"), line("240201", "", "50.00", "5.00", "10")}},
      {"every row of one day, the order stated",
       header + "2024-02-01,Sell,5,7,35\n2024-02-01,Buy,10,5,50\n",
       listed(ListedOrder::newest_first),
       {line("240201", "", "50.00", "5.00", "10"), line("240201", "", "-35.00", "7.00", "-5")}},
      {"every row of one day, the order stated oldest first",
       header + "2024-02-01,Buy,10,5,50\n2024-02-01,Sell,5,7,35\n",
       listed(ListedOrder::oldest_first),
       {line("240201", "", "50.00", "5.00", "10"), line("240201", "", "-35.00", "7.00", "-5")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(lines_of(convert_export(c.csv, c.settings)), c.lines);
  }
}

// The rows of one day keep their order however many there are: more than sixteen, past
// which a sort that is not stable moves equal rows.
TEST(ExportConversionTest, ManyTradesOfOneDayKeepTheirOrder) {
  // Well past sixteen, and each purchase has its own number of shares from 1 to 40, so that any
  // two rows changing places show in the comparison.
  constexpr int day_trades = 40;
  // At a price of 1 the amount equals the shares, so the check of price times shares against the
  // amount has nothing to object to.
  const auto bought = [](int shares) {
    return "2024-02-01,Buy," + std::to_string(shares) + ",1," + std::to_string(shares) + "\n";
  };
  std::string in_no_order = header;
  std::string newest_first = header + "2024-03-01,Sell,5,7,35\n";
  std::vector<std::string> lines{line("240115", "", "4.00", "4.00", "1")};
  for (int shares = 1; shares <= day_trades; ++shares) {
    in_no_order += bought(shares);
    // The March sale halfway through the February rows makes the dates go forward and then back,
    // so the export has no direction and the rows of a day must stay as listed.
    if (shares == day_trades / 2) in_no_order += "2024-03-01,Sell,5,7,35\n";
    // Counts down while the loop counts up: 40 shares in the first round, 1 in the last. Turned
    // round, these rows give the same lines as the other export.
    newest_first += bought(day_trades + 1 - shares);
    const std::string text = std::to_string(shares);
    // The string made for the amount lives until the end of the statement, so the pointer from
    // c_str() holds while line() copies it into its result.
    lines.push_back(line("240201", "", (text + ".00").c_str(), "1.00", text.c_str()));
  }
  in_no_order += "2024-01-15,Buy,1,4,4\n";
  newest_first += "2024-01-15,Buy,1,4,4\n";
  lines.push_back(line("240301", "", "-35.00", "7.00", "-5"));
  EXPECT_EQ(lines_of(convert_export(in_no_order, {})), lines);
  EXPECT_EQ(lines_of(convert_export(newest_first, {})), lines);
}

TEST(ExportConversionTest, AnOrderThatCannotBeToldOrIsContradictedIsAProblem) {
  const struct {
    const char* name;
    std::string csv;
    ConversionSettings settings;
    std::vector<ImportProblem> problems;
  } cases[] = {
      {"one day, no order stated",
       header + "2024-02-01,Buy,10,5,50\n2024-02-01,Sell,5,7,35\n",
       {},
       {{0,
         "dates every row on one day, so they cannot tell whether the export lists the newest "
         "row first or the oldest; give --newest-first or --oldest-first"}}},
      {"stated newest first, but going forward",
       header + "2024-02-01,Buy,10,5,50\n2024-03-01,Sell,5,7,35\n",
       listed(ListedOrder::newest_first),
       {{3,
         "the row goes forward in time, but --newest-first says the export lists the newest "
         "row first"}}},
      {"stated oldest first, but going back",
       header + "2024-03-01,Sell,5,7,35\n2024-02-01,Buy,10,5,50\n",
       listed(ListedOrder::oldest_first),
       {{3,
         "the row goes back in time, but --oldest-first says the export lists the oldest row "
         "first"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Conversion conversion = convert_export(c.csv, c.settings);
    EXPECT_EQ(conversion.transaction_file, "");
    EXPECT_EQ(conversion.problems, c.problems);
  }
}

// A price in pence beside an amount in pounds would make every piece of a lot cost a hundred
// times its share of the amount.
TEST(ExportConversionTest, APriceThatDisagreesWithTheAmountIsAProblem) {
  // 12345 x 10 is 123450, about a hundred times the amount of 1240.45. In pounds it is 123.45 x 10
  // = 1234.50, which is 5.95 short of the amount and well within a fifth.
  const std::string pence = header + "2024-01-02,Buy,10,12345,1240.45\n";
  const Conversion conversion = convert_export(pence, {});
  EXPECT_EQ(conversion.transaction_file, "");
  EXPECT_EQ(conversion.problems,
            (std::vector<ImportProblem>{
                {2,
                 "the price '12345' times the shares '10' is more than a fifth away from the "
                 "amount '1240.45': a price in another unit than the amount needs --price-scale "
                 "(0.01 for pence against pounds), one in another currency --price-currency and "
                 "--amount-currency"}}));
  ConversionSettings scaled;
  // A 1 with two decimals is 0.01. The scale applies to the price alone; the amount of 1240.45 is
  // written as it was given.
  scaled.price_scale = make_decimal(false, 1, 2);
  EXPECT_EQ(lines_of(convert_export(pence, scaled)),
            (std::vector<std::string>{line("240102", "", "1240.45", "123.45", "10")}));
  // A column named in pence is scaled without being told, and a commission within a fifth of
  // the amount is no disagreement.
  EXPECT_EQ(lines_of(convert_export("Date,Action,Unit cost (p),Quantity,Amount\n"
                                    "2024-01-02,Buy,12345,10,1240.45\n"
                                    "2024-02-02,Sell,500,10,45.99\n",
                                    {})),
            (std::vector<std::string>{line("240102", "", "1240.45", "123.45", "10"),
                                      line("240202", "", "-45.99", "5.00", "-10")}));
}

TEST(ExportConversionTest, APriceRoundedToItsColumnIsSaidToBe) {
  // 99.99999999 takes 11 characters in a column of 10. One decimal fewer rounds it up to
  // 100.0000000, which is written as 100.00. 12.3456789 has exactly 10 characters, so it is kept
  // whole and the note counts 1 price. Rounding a price is told in a note and is no problem, so
  // the file is still written.
  const Conversion conversion = convert_export(
      header + "2024-01-02,Buy,10,99.99999999,999.99\n2024-01-03,Buy,3,12.3456789,37.04\n", {});
  EXPECT_EQ(lines_of(conversion),
            (std::vector<std::string>{line("240102", "", "999.99", "100.00", "10"),
                                      line("240103", "", "37.04", "12.3456789", "3")}));
  EXPECT_EQ(conversion.notes,
            (std::vector<std::string>{"rounded 1 price to the digits the price column holds, an "
                                      "exact half up: line 2, 99.99999999 to 100.00"}));
}

TEST(ExportConversionTest, AHeaderBelowATitleIsTheOneNamedAsLackingColumns) {
  const Conversion conversion = convert_export(
      "Transactions for account 1234 as of 2024-03-01\nDate,Action,Shares,Price,Net\n"
      "2024-01-02,Buy,10,5,50\n",
      {});
  EXPECT_EQ(conversion.problems,
            (std::vector<ImportProblem>{
                {2,
                 "the header names no amount column (its columns: 'Date', 'Action', 'Shares', "
                 "'Price', 'Net'); --amount gives it another name"}}));
}

// lotwright stops at the 101st purchase or sale of a file, so an export of more is refused.
TEST(ExportConversionTest, MorePurchasesOrSalesThanLotwrightReadsAreAProblem) {
  std::string hundred = header;
  for (int day = 1; day <= 100; ++day) {
    char row[64];
    // Months of 28 days give valid dates that rise with each row: day 28 is 2024-01-28, day 29 is
    // 2024-02-01, and day 100 is 99 / 28 + 1 = 4 and 99 % 28 + 1 = 16, or 2024-04-16. The rows
    // therefore show their order by themselves.
    std::snprintf(row, sizeof row, "2024-%02d-%02d,Buy,1,1,1\n", (day - 1) / 28 + 1,
                  (day - 1) % 28 + 1);
    hundred += row;
  }
  // Exactly 100 purchases still pass; the limit is crossed by the next one.
  EXPECT_EQ(lines_of(convert_export(hundred, {})).size(), 100u);
  // The added row is dated after the last of the hundred, so the order stays oldest first and the
  // count is the one thing at fault.
  const Conversion conversion = convert_export(hundred + "2024-12-01,Buy,1,1,1\n", {});
  EXPECT_EQ(conversion.transaction_file, "");
  EXPECT_EQ(conversion.problems,
            (std::vector<ImportProblem>{
                {0,
                 "holds 101 purchases of the security, and lotwright reads at most 100 purchases "
                 "and 100 sales from one file; import the history in parts, each beginning with "
                 "the lots still open, or give --no-list-limits for a reader without them"}}));
  ConversionSettings beyond;
  // Lifts the limit for the same export, which then gives all 101 lines; the limit belongs to the
  // reader of the file and not to its format.
  beyond.beyond_list_limits = true;
  EXPECT_EQ(lines_of(convert_export(hundred + "2024-12-01,Buy,1,1,1\n", beyond)).size(), 101u);
}

TEST(ExportConversionTest, AProblemIsReportedWithTheFileAndItsLine) {
  EXPECT_EQ(problem_report("trades.csv", {7, "the price '-5.00' is negative"}),
            "lotwright-import: trades.csv:7: the price '-5.00' is negative\n");
  EXPECT_EQ(problem_report("trades.csv", {0, "holds no trades"}),
            "lotwright-import: trades.csv: holds no trades\n");
}

}  // namespace
}  // namespace lotwright::importer
