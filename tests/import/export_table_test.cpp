/*
 * Checks how the rows below an export's header are sorted into trades, rows to pass over and rows
 * beyond the table. places_of() finds the header in a text, builds an ExportTable from it and
 * collects the place given to each row, and the tests compare that list with the expected one.
 * Rows up to and including the header do not appear in the list.
 */
#include "import/export_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/date_format.h"

namespace lotwright::importer {
namespace {

// The defaulted comparison is what lets EXPECT_EQ compare whole vectors of these.
struct Placed {
  std::size_t line;
  RowPlace place;
  friend bool operator==(const Placed&, const Placed&) = default;
};

std::vector<Placed> places_of(const std::string& text) {
  const HeaderSearch search = find_header(text, {}, ColumnNames());
  EXPECT_TRUE(search.header.has_value());
  const ColumnNames names;
  const DateFormat dates;
  const std::vector<std::string_view> fields(search.header->fields.begin(),
                                             search.header->fields.end());
  // The table does not read dates itself but asks this function whether a field holds one. The
  // lambda refers to dates, which must therefore outlive the table.
  const ExportTable table(text, *search.header, match_header(fields, names).columns, names,
                          [&](std::string_view date) { return dates.read(date).day.has_value(); });
  std::vector<Placed> places;
  table.each_row([&](const TableRow& row) { places.push_back({row.record.line, row.place}); });
  return places;
}

TEST(ExportTableTest, TheTableRunsToTheFirstRowOfAnotherWidthWithoutADate) {
  using enum RowPlace;
  EXPECT_EQ(places_of("Date,Shares,Amount\n"
                      "2024-01-02,1,1\n"                         // 2
                      "2024-01-03,1\n"                           // 3: narrower, but dated
                      "2024-01-04,1,1,,\n"                       // 4: trailing empty fields
                      "Total,,5\n"                               // 5: as wide, no date
                      "Date,Shares,Amount\n"                     // 6: the header again
                      "2024-01-05,1,1\n"                         // 7
                      "\"The data is for information only.\"\n"  // 8: ends the table
                      "2024-01-06,1,1\n"),                       // 9
            (std::vector<Placed>{{2, trades},
                                 {3, trades},
                                 {4, trades},
                                 {5, no_date},
                                 {6, repeated_header},
                                 {7, trades},
                                 {8, after_the_table},
                                 {9, after_the_table}}));
}

TEST(ExportTableTest, AStatementKeepsTheRowsOfItsHeadersSection) {
  using enum RowPlace;
  EXPECT_EQ(places_of("Statement,Header,Field,Value\n"
                      "Trades,Header,Symbol,Date,Shares,Amount\n"    // 2
                      "Trades,Data,AAA,2024-01-02,1,1\n"             // 3
                      "Trades,SubTotal,AAA,,1,1\n"                   // 4
                      "Trades,Header,Symbol,Date,Shares,Amount,X\n"  // 5: the section's columns
                      "Trades,Data,BBB,2024-01-03,1,1,x\n"           // 6
                      "Dividends,Data,AAA,2024-01-04,1\n"),          // 7
            (std::vector<Placed>{
                {3, trades}, {4, summary}, {5, repeated_header}, {6, trades}, {7, other_section}}));
}

}  // namespace
}  // namespace lotwright::importer
