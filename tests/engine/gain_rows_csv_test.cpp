/*
 * Checks the CSV text made from the short-term and long-term gain tables by comparing it byte for
 * byte. Each test builds tables by hand, picks rows with one range per table, and appends to an
 * empty string. The expected text starts with the header, then has short rows before long ones,
 * each ended by CR LF.
 */
#include "engine/gain_rows_csv.h"

#include <gtest/gtest.h>

#include <string>

namespace lotwright {
namespace {

// Derives the gain as proceeds minus cost; a test that needs another gain fills a GainRow
// directly.
GainRow row(const char* bought, const char* sold, double shares, double proceeds, double cost) {
  return GainRow{bought, sold, shares, proceeds, cost, proceeds - cost};
}

TEST(GainRowsCsv, OneRowPerGainRowOfTheRangesShortTermFirst) {
  const TermTable short_term{{
      row("860910", "870301", 20, 160.0, 120.0), row("991215", "001214", 50.5, 2240.0, 1500.0),
      row("700101", "710101", 1, 1.0, 2.0),  // outside the range below
  }};
  const TermTable long_term{{
      row("860115", "870301", 100, 800.0, 500.0),
      row("010312", "030317", 33.3335, 1100.0, 1260.0),
  }};
  std::string csv;
  // Ranges count from 1 and include both ends, so {1, 2} leaves out the third short row.
  append_gain_rows_csv(csv, "ACME", short_term, RowRange{1, 2}, long_term, RowRange{1, 2});
  EXPECT_EQ(csv,
            "term,description,date acquired,date sold,proceeds,cost basis,gain or loss\r\n"
            "short,20 sh ACME,1986-09-10,1987-03-01,160.00,120.00,40.00\r\n"
            "short,50.5 sh ACME,1999-12-15,2000-12-14,2240.00,1500.00,740.00\r\n"
            "long,100 sh ACME,1986-01-15,1987-03-01,800.00,500.00,300.00\r\n"
            "long,33.334 sh ACME,2001-03-12,2003-03-17,1100.00,1260.00,-160.00\r\n");
}

TEST(GainRowsCsv, RangesAsTheYearLimitSetsThem) {
  const TermTable table{{row("860101", "870101", 1, 2.0, 1.0), row("860101", "880101", 1, 3.0, 1.0),
                         row("860101", "890101", 1, 4.0, 1.0)}};
  const std::string header(gain_rows_csv_header);
  std::string csv;
  // {2, 2} picks just the second row, while a range starting at 0 selects none, even with {0, 3}
  // over three rows.
  append_gain_rows_csv(csv, "X", table, RowRange{2, 2}, table, RowRange{0, 3});
  EXPECT_EQ(csv, header + "short,1 sh X,1986-01-01,1988-01-01,3.00,1.00,2.00\r\n");
  csv.clear();
  // Without rows, the header alone.
  append_gain_rows_csv(csv, "X", TermTable{}, RowRange{1, 0}, table, RowRange{0, 0});
  EXPECT_EQ(csv, header);
}

TEST(GainRowsCsv, ADescriptionWithACommaOrAQuotationMarkIsQuoted) {
  const TermTable table{{row("860101", "870101", 10, 2.0, 1.0)}};
  // Quotes enclose the whole field, share count included, and inner quotation marks are doubled. A
  // line feed also forces quoting; an apostrophe or semicolon does not.
  const std::pair<const char*, const char*> cases[] = {
      {"ACME", "10 sh ACME"},
      {"ACME, INC.", "\"10 sh ACME, INC.\""},
      {"THE \"A\" FUND", "\"10 sh THE \"\"A\"\" FUND\""},
      {"TWO\nLINES", "\"10 sh TWO\nLINES\""},
      {"O'HARA; SONS", "10 sh O'HARA; SONS"},
  };
  for (const auto& [security, field] : cases) {
    std::string csv;
    append_gain_rows_csv(csv, security, table, RowRange{1, 1}, TermTable{}, RowRange{0, 0});
    // The header constant includes its line end, so the remainder starts at the first row.
    EXPECT_EQ(csv.substr(gain_rows_csv_header.size()),
              std::string("short,") + field + ",1986-01-01,1987-01-01,2.00,1.00,1.00\r\n")
        << security;
  }
}

// The gain comes from its own field: recomputing 1000.005 - 2.675 would give 997.33, not -0.00. As
// a double, 2.675 lies slightly below the half cent, yet 2.68 is expected.
TEST(GainRowsCsv, MoneyIsToTheCentAsTheReportPrintsIt) {
  // Amounts as the remainders of a lot leave them: a little off the cent, and a gain that is
  // a tiny negative difference, which the report prints as -0.00.
  const TermTable table{{GainRow{"860101", "870101", 0.0004, 1000.005, 2.675, -1e-13},
                         GainRow{"860101", "870101", 12345678901.5, 1e15, 0.0, 1e15}}};
  std::string csv;
  append_gain_rows_csv(csv, "X", table, RowRange{1, 2}, TermTable{}, RowRange{0, 0});
  EXPECT_EQ(csv.substr(gain_rows_csv_header.size()),
            "short,0 sh X,1986-01-01,1987-01-01,1000.01,2.68,-0.00\r\n"
            "short,12345678901.5 sh X,1986-01-01,1987-01-01,1000000000000000.00,0.00,"
            "1000000000000000.00\r\n");
}

}  // namespace
}  // namespace lotwright
