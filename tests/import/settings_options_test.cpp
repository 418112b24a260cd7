/*
 * Checks how the text of a layout becomes conversion settings and how these are combined with the
 * settings of the command line. read_layout_text gives back the settings together with a list of
 * problems, one text for a line it could not take, and the tests compare either part. overlaid
 * then merges two such settings, the layout first and the command second. The last test sends the
 * built-in layouts through the same reader, so a bad line in one of them fails under that layout's
 * name.
 */
#include "import/settings_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/layouts.h"

namespace lotwright::importer {
namespace {

TEST(SettingsOptionsTest, ALayoutIsItsOptionsOneToALine) {
  // Comment lines and empty lines are passed over, and CR LF ends a line as LF does. A value runs
  // to the end of its line, so Run Date needs no quotes. Spaces before a value are dropped unless
  // quotes keep them, as in " Journal ".
  const LayoutText layout = read_layout_text(
      "# A broker's export.\r\n"
      "\n"
      "--date Run Date\r\n"
      "--action Type\n"
      "--action Buy / Sell\n"
      "--date-format=%m/%d/%Y\n"
      "--buy   YOU BOUGHT\n"
      "--skip \" Journal \"\n"
      "--newest-first\n");
  EXPECT_EQ(layout.problems, std::vector<std::string>{});
  const ConversionSettings& settings = layout.settings;
  EXPECT_EQ(settings.names.of(ColumnRole::date), std::vector<std::string>{"Run Date"});
  EXPECT_EQ(settings.names.of(ColumnRole::action),
            (std::vector<std::string>{"Type", "Buy / Sell"}));
  EXPECT_TRUE(settings.names.of(ColumnRole::shares).empty());  // a layout names its columns
  EXPECT_EQ(settings.dates->text(), "%m/%d/%Y");
  ASSERT_EQ(settings.action_words.size(), 2u);
  EXPECT_EQ(settings.action_words[0].words, "YOU BOUGHT");
  EXPECT_EQ(settings.action_words[1].words, " Journal ");
  EXPECT_EQ(settings.order, ListedOrder::newest_first);
}

TEST(SettingsOptionsTest, ALineThatIsNoOptionOfALayoutIsNamed) {
  const LayoutText layout =
      read_layout_text("--date\n--symbol ACME\n--newest-first now\n--date-format %Y\n--bogus x\n");
  // Reading goes on after a problem, so one pass reports all five lines, counted from 1. An option
  // of the command such as --symbol is refused in a layout.
  EXPECT_EQ(layout.problems,
            (std::vector<std::string>{
                "line 1: --date needs a value", "line 2: '--symbol' is no option of a layout",
                "line 3: --newest-first takes no value",
                "line 4: --date-format '%Y': it needs a year (%Y or %y), a month (%m, %b or %B) "
                "and %d, each once",
                "line 5: '--bogus' is no option of a layout"}));
}

TEST(SettingsOptionsTest, TheCommandLineGoesOverTheLayout) {
  ConversionSettings layout = read_layout_text(
                                  "--date Run Date\n--amount Amount ($)\n--buy YOU BOUGHT\n"
                                  "--decimal-point\n")
                                  .settings;
  ConversionSettings command;
  command.names.give(ColumnRole::date, "Trade Date");
  command.action_words.push_back({"Acquired", ActionKind::purchase});
  command.decimal_mark = DecimalMark::comma;
  // The order of the arguments matters. For a column the second settings win where they name it:
  // date comes from the command, amount from the layout. Action words are joined instead, with the
  // command's in front.
  const ConversionSettings settings = overlaid(layout, command);
  EXPECT_EQ(settings.names.of(ColumnRole::date), std::vector<std::string>{"Trade Date"});
  EXPECT_EQ(settings.names.of(ColumnRole::amount), std::vector<std::string>{"Amount ($)"});
  EXPECT_TRUE(settings.names.of(ColumnRole::shares).empty());
  ASSERT_EQ(settings.action_words.size(), 2u);
  EXPECT_EQ(settings.action_words[0].words, "Acquired");
  EXPECT_EQ(settings.decimal_mark, DecimalMark::comma);
}

TEST(SettingsOptionsTest, EveryLayoutOfThePackageReads) {
  const auto builtins = builtin_layouts();
  // Keeps the loop below from passing because the list is empty or cut short.
  EXPECT_GT(builtins.size(), 30u);
  for (const BuiltinLayout& builtin : builtins) {
    const LayoutText layout = read_layout_text(builtin.text);
    EXPECT_EQ(layout.problems, std::vector<std::string>{}) << builtin.name;
    // Each names its date column, and its header must have more than the defaults ask.
    EXPECT_TRUE(layout.settings.names.is_given(ColumnRole::date)) << builtin.name;
  }
}

}  // namespace
}  // namespace lotwright::importer
