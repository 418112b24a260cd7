#include "import/header_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/settings_options.h"

namespace lotwright::importer {
namespace {

ColumnNames layout_names(const std::string& text) {
  const LayoutText layout = read_layout_text(text);
  EXPECT_TRUE(layout.problems.empty());
  return layout.settings.names;
}

TEST(HeaderSearchTest, TheSeparatorIsTheOneThatFindsAHeaderSoonest) {
  const struct {
    std::string text;
    char separator;
    std::size_t line;
  } cases[] = {
      {"Date,Shares,Amount\n2024-01-02,1,1\n", ',', 1},
      {"Datum;Shares;Amount\nDate;Shares;Amount\n2024-01-02;1,5;1,5\n", ';', 2},
      {"Title\nDate\tShares\tAmount\n2024-01-02\t1\t1\n", '\t', 2},
      // A comma inside the fields of a semicolon file does not make it one of commas.
      {"Date;Shares;Amount;Note\n2024-01-02;1;1;\"a, b\"\n", ';', 1},
  };
  for (const auto& c : cases) {
    const HeaderSearch search = find_header(c.text, {}, ColumnNames());
    ASSERT_TRUE(search.header.has_value()) << c.text;
    EXPECT_EQ(search.header->separator, c.separator) << c.text;
    EXPECT_EQ(search.header->line, c.line) << c.text;
    EXPECT_EQ(search.header->layout, std::nullopt);
  }
}

// A layout's header is the export's wherever it stands, even below a table that the default
// names would take; of two layouts of one row, the one that names the more of it.
TEST(HeaderSearchTest, ALayoutRecognisesItsHeaderBeforeTheDefaultsDo) {
  const std::vector<ColumnNames> layouts{
      layout_names("--date Trade Date\n--shares Shares\n--amount Net Amount\n"),
      layout_names("--date Trade Date\n--shares Shares\n--amount Net Amount\n"
                   "--header-has Principal Amount\n"),
      layout_names("--date Day\n--shares Count\n--amount Money\n"),
  };
  const std::string text =
      "Date,Shares,Amount\n2024-01-02,1,1\n\n"
      "Account,Trade Date,Shares,Principal Amount,Net Amount\n1,2024-01-02,1,1,1\n";
  const HeaderSearch search = find_header(text, layouts, ColumnNames());
  ASSERT_TRUE(search.header.has_value());
  EXPECT_EQ(search.header->line, 4u);
  EXPECT_EQ(search.header->layout, 1u);
  // With no layout's header, the first by the defaults.
  const HeaderSearch defaults = find_header("Date,Shares,Amount\n", layouts, ColumnNames());
  ASSERT_TRUE(defaults.header.has_value());
  EXPECT_EQ(defaults.header->layout, std::nullopt);
}

TEST(HeaderSearchTest, WithoutAHeaderTheClosestRowIsNamed) {
  const HeaderSearch search = find_header(
      "Report of trades\nDate,Action,Shares,Net\n2024-01-02,Buy,1,1\n", {}, ColumnNames());
  EXPECT_FALSE(search.header.has_value());
  ASSERT_TRUE(search.closest.has_value());
  EXPECT_EQ(search.closest->line, 2u);
  EXPECT_EQ(search.closest->missing, std::vector<ColumnRole>{ColumnRole::amount});
}

}  // namespace
}  // namespace lotwright::importer
