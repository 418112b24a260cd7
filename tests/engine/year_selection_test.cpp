// Year selection: the year dialogue, and the range of rows each table reports.
#include "engine/year_selection.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "engine_test_support.h"

namespace lotwright {
namespace {

using testing::ConsoleRig;

// The rows differ in their sale date alone. The first date stays in 86 throughout, so a range
// found for 87 or 88 can only come from the sale date.
TermTable sold_on(const std::vector<std::string>& dates) {
  TermTable table;
  for (const auto& date : dates) table.rows.push_back({"860101", date, 1.0, 2.0, 1.0, 1.0});
  return table;
}

TEST(SelectYearRange, ReportsTheRowsOfTheChosenYear) {
  const TermTable four = sold_on({"860301", "870301", "870915", "880101"});
  const TermTable none;
  struct Case {
    const char* name;
    // Held by reference, so the tables are declared before the cases and must outlive them.
    const TermTable& table;
    YearLimit limit;
    RowRange range;
  };
  // Ranges count rows from 1 and include both ends: 87 matches 870301 and 870915, hence {2, 3}. A
  // year without rows gives first 0 and last the row count, which is distinct from the {1, 0} of
  // an empty table.
  const Case cases[] = {
      {"no limit", four, {"N", 0}, {1, 4}},
      {"no limit on an empty table", none, {"N", 0}, {1, 0}},
      {"a limit on an empty table", none, {"Y", 87}, {1, 0}},
      {"the middle year", four, {"Y", 87}, {2, 3}},
      {"the first year", four, {"Y", 86}, {1, 1}},
      {"the last year", four, {"Y", 88}, {4, 4}},
      {"a year after every row", four, {"Y", 89}, {0, 4}},
      {"a year before every row", four, {"Y", 85}, {0, 4}},
      {"1900", four, {"Y", 1900}, {0, 4}},
      {"a year of the next century", four, {"Y", 100}, {0, 4}},
      // Only "Y" limits; the dialogue turns y into Y before it gets here.
      {"a lower-case y is no limit", four, {"y", 87}, {1, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const RowRange range = select_year_range(c.table, c.limit);
    EXPECT_EQ(range.first, c.range.first);
    EXPECT_EQ(range.last, c.range.last);
  }
}

TEST(SelectYearRange, RunsAcrossTheCentury) {
  // Rows in sale order across 2000; a year of the 2000s counts from 1900, 05 being 105.
  const TermTable table =
      sold_on({"981215", "990301", "000105", "000601", "050101", "051231", "060101"});
  struct Case {
    int year;
    RowRange range;
  };
  // The dates 000105 and 000601 count as year 100, so they follow 99 in ascending order and give
  // {3, 4}. Year 5 finds nothing, since the rows dated 05 count as 105.
  const Case cases[] = {
      {98, {1, 1}},  {99, {2, 2}},  // 99 ends where 00 begins
      {100, {3, 4}}, {105, {5, 6}}, {106, {7, 7}}, {101, {0, 7}}, {5, {0, 7}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.year);
    const RowRange range = select_year_range(table, {"Y", static_cast<std::int16_t>(c.year)});
    EXPECT_EQ(range.first, c.range.first);
    EXPECT_EQ(range.last, c.range.last);
  }
}

TEST(SelectYearRange, ReliesOnRowsInSaleOrder) {
  // Out of order, the range runs from the first row of the year to the first later year.
  const TermTable table = sold_on({"870301", "860301", "870915", "880101", "870101"});
  // Row 1 is the first of 87 and row 4, of 88, is the first later year, so the range ends at 3. It
  // takes in row 2, sold in 86, and leaves out row 5, sold in 87: callers must pass rows sorted by
  // sale date.
  const RowRange range = select_year_range(table, {"Y", 87});
  EXPECT_EQ(range.first, 1);
  EXPECT_EQ(range.last, 3);
}

struct DialogueCase {
  const char* name;
  std::string keys;
  std::string answer;
  // Stays 0 when the answer sets no limit, as no year is then asked for.
  int year;
  // One tone for each answer the dialogue itself refuses; a line the console refuses, such as
  // "87x" or one with a second value, adds none.
  int tones;
};

TEST(AskYearLimit, TakesTheAnswerAndTheYear) {
  // An answer starting with y in either case comes back as "Y", so "Yup" gives "Y", while others
  // keep their spelling, as "n" does. The year follows the two-digit and four-digit rules: 1970
  // and 1901 reduce to 70 and 1, each sounds a tone, and 71 is then taken. An empty year must not
  // be read as 0, which would mean 2000.
  const std::vector<DialogueCase> cases = {
      {"yes and a four-digit year", "yes\r1987\r", "Y", 87, 0},
      {"Y and a two-digit year", "Y\r87\r", "Y", 87, 0},
      {"Yup", "Yup\r88\r", "Y", 88, 0},
      {"no", "n\r", "n", 0, 0},
      {"any other answer", "x\r", "x", 0, 0},
      {"a digit", "1\r", "1", 0, 0},
      {"a second value is refused by the console", "  Y, please\rN\r", "N", 0, 0},
      {"an empty answer sounds the tone and asks again", "\r\rn\r", "n", 0, 2},
      {"blanks alone are an empty answer", "   \rY\r90\r", "Y", 90, 1},
      {"0 is 2000", "Y\r0\r", "Y", 100, 0},
      {"24 is 2024", "Y\r24\r", "Y", 124, 0},
      {"70 is 2070", "Y\r70\r", "Y", 170, 0},
      {"71 is 1971", "Y\r71\r", "Y", 71, 0},
      {"2024 is 124", "Y\r2024\r", "Y", 124, 0},
      {"negative years are refused", "y\r-1\r-5\r88\r", "Y", 88, 2},
      {"four-digit years that reduce to 70 or less are refused", "Y\r1970\r1901\r71\r", "Y", 71, 2},
      {"an empty year is refused, not taken as 2000", "Y\r\r   \r87\r", "Y", 87, 2},
      {"1900 stands", "Y\r1900\r", "Y", 1900, 0},
      {"1901 is 1", "Y\r1901\r87\r", "Y", 87, 1},
      {"the next century", "Y\r2000\r", "Y", 100, 0},
      {"2005 is 105", "Y\r2005\r", "Y", 105, 0},
      {"105 stands", "Y\r105\r", "Y", 105, 0},
      {"2070 is 170", "Y\r2070\r", "Y", 170, 0},
      {"05 is 2005", "Y\r05\r", "Y", 105, 0},
      {"87.5 rounds to the even 88", "Y\r87.5\r", "Y", 88, 0},
      {"86.5 rounds to the even 86", "Y\r86.5\r", "Y", 86, 0},
      {"an unreadable year is refused by the console alone", "Y\r87x\r87\r", "Y", 87, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh rig for each case keeps tones and unread keys from carrying over into the next.
    ConsoleRig rig;
    rig.terminal.type(c.keys);
    const YearLimit limit = ask_year_limit(rig.console);
    EXPECT_EQ(limit.answer, c.answer);
    EXPECT_EQ(limit.year, c.year);
    // A wrong count leaves the whole test here, so later cases do not run; the EXPECT checks let
    // the loop go on.
    ASSERT_EQ(rig.speaker.tones.size(), static_cast<std::size_t>(c.tones));
    for (const auto& tone : rig.speaker.tones) {
      EXPECT_EQ(tone.frequency_hz, 440);
      EXPECT_EQ(tone.duration, std::chrono::milliseconds{275}) << "5 clock ticks";
    }
    EXPECT_TRUE(rig.terminal.events.empty()) << "keys left over";
  }
}

TEST(AskYearLimit, AsksAtRowsFiveAndSix) {
  ConsoleRig rig;
  rig.console.clear_screen();
  rig.terminal.type("y\r1987\r");
  ask_year_limit(rig.console);
  // The screen keeps the y as it was typed, although the returned answer is "Y".
  EXPECT_EQ(rig.row_text(5), "Do you want limit computation of gains to a particular year? y");
  EXPECT_EQ(rig.row_text(6), "Please enter year for computation of gains: 1987");
  EXPECT_EQ(rig.row_text(7), "");
}

TEST(AskYearLimit, AsksAgainInPlaceAfterARefusedYear) {
  ConsoleRig rig;
  rig.console.clear_screen();
  // -7 is refused because it is negative, which makes the dialogue ask for the year a second time.
  rig.terminal.type("y\r-7\r88\r");
  ask_year_limit(rig.console);
  // The prompt is placed at row 6 again and the new answer overwrites the old one.
  EXPECT_EQ(rig.row_text(6), "Please enter year for computation of gains: 88");
  // Asking again on the next line instead of in place would put the second prompt here.
  EXPECT_EQ(rig.row_text(7), "");
}

}  // namespace
}  // namespace lotwright
