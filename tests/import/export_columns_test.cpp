/*
 * Checks how the fields of a header row are matched to the roles a conversion needs. match_header
 * compares them with the names each role answers to and gives the columns' positions, counted from
 * 0, the needed roles that found none, and a text for each role that found two.
 */
#include "import/export_columns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lotwright::importer {
namespace {

// Blanks around a name do not count. "Settlement Date" does not answer to the date, or it would
// clash with the column at 1.
TEST(ExportColumnsTest, ColumnsAreFoundByNameInAnyCase) {
  const HeaderMatch match = match_header(
      {"Settlement Date", " DATE ", "Action", "Quantity", "Price", "amount", "Notes", "SYMBOL"},
      ColumnNames());
  EXPECT_TRUE(match.missing.empty());
  EXPECT_TRUE(match.problems.empty());
  EXPECT_EQ(match.columns.field_count, 8u);
  EXPECT_EQ(match.columns.of(ColumnRole::date), 1u);
  EXPECT_EQ(match.columns.of(ColumnRole::action), 2u);
  EXPECT_EQ(match.columns.of(ColumnRole::shares), 3u);  // quantity answers for the shares
  EXPECT_EQ(match.columns.of(ColumnRole::price), 4u);
  EXPECT_EQ(match.columns.of(ColumnRole::amount), 5u);
  EXPECT_EQ(match.columns.of(ColumnRole::symbol), 7u);
  // These roles may be absent: neither is in the missing list, which is empty above.
  EXPECT_EQ(match.columns.of(ColumnRole::description), std::nullopt);
  EXPECT_EQ(match.columns.of(ColumnRole::ratio), std::nullopt);
}

TEST(ExportColumnsTest, AnOptionsNameReplacesTheDefaults) {
  ColumnNames names;
  // The assignment drops the default names, so "Date" at 0 no longer answers.
  names.of(ColumnRole::date) = {"Trade Date"};
  names.of(ColumnRole::shares) = {"qty"};
  const HeaderMatch match =
      match_header({"Date", "trade date", "Quantity", "QTY", "Price", "Amount"}, names);
  EXPECT_TRUE(match.problems.empty());
  EXPECT_EQ(match.columns.of(ColumnRole::date), 1u);
  EXPECT_EQ(match.columns.of(ColumnRole::shares), 3u);
}

TEST(ExportColumnsTest, MissingAndDoubleColumnsAreNamed) {
  const HeaderMatch missing = match_header({"Date", "Count", "Price"}, ColumnNames());
  // No action column is there either, but that role is not required.
  EXPECT_EQ(missing.missing, (std::vector<ColumnRole>{ColumnRole::shares, ColumnRole::amount}));
  const HeaderMatch doubled =
      match_header({"Date", "Shares", "Price", "Amount", "Quantity", "date"}, ColumnNames());
  EXPECT_TRUE(doubled.missing.empty());
  // The date's text comes first although its second column stands last in the row.
  EXPECT_EQ(doubled.problems,
            (std::vector<std::string>{
                "the columns 'Date' and 'date' both answer to the date column; choose one with "
                "--date",
                "the columns 'Shares' and 'Quantity' both answer to the shares column; choose one "
                "with --shares"}));
}

}  // namespace
}  // namespace lotwright::importer
