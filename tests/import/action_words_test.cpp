#include "import/action_words.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace lotwright::importer {
namespace {

using enum ActionKind;

std::optional<ActionKind> kind_of(const ActionTable& table, const std::string& action) {
  const auto match = table.match(action);
  return match ? std::optional<ActionKind>(match->kind) : std::nullopt;
}

// The words brokers write, whole or at the start of a phrase that names the security; the
// longest entry decides, so that an option's "Buy to Open" is no purchase.
TEST(ActionWordsTest, TheTableReadsTheWordsBrokersWrite) {
  const ActionTable table;
  const struct {
    std::string action;
    std::optional<ActionKind> kind;
  } cases[] = {
      {"Buy", purchase},
      {"BUY - MARKET", purchase},
      {"Market buy", purchase},
      {"YOU BOUGHT APPLE INC (AAPL) (Cash)", purchase},
      {"Reinvest Shares", purchase},
      {"Purchase ", purchase},
      {"Köp", purchase},
      {"SELL - LIMIT", sale},
      {"Stop limit sell", sale},
      {"YOU SOLD APPLE INC (AAPL) (Cash)", sale},
      {"Sälj", sale},
      {"Stock Split", split},
      {"Reverse Split", reverse_split},
      {"Stock split close", split_close},
      {"REINVESTMENT APPLE INC (AAPL) (Cash)", reinvest},
      {"Reinvest Dividend", not_a_trade},  // the cash of a reinvestment, not its shares
      {"Buy to Open", not_a_trade},
      {"YOU BOUGHT OPENING TRANSACTION CALL (AAPL)", not_a_trade},
      {"Sell Short", short_trade},
      {"Buy to Cover", short_trade},
      {"Dividend (Ordinary)", not_a_trade},
      {"DIVIDEND RECEIVED APPLE INC (AAPL) (Cash)", not_a_trade},
      {"TOP_UP", not_a_trade},        // underscores as blanks
      {"Buy-to-Cover", short_trade},  // and hyphens, so a phrase is not its first word
      {"Sell-Short", short_trade},
      {"Buy-to-Open", not_a_trade},
      {"Cash top up", not_a_trade},
      {"INTEREST_FROM_CASH", not_a_trade},
      {"Credit   Interest", not_a_trade},  // runs of blanks as one
      {"TRANSFER FROM REVOLUT TRADING LTD", not_a_trade},
      {"Buying", std::nullopt},  // a word's start is no word
      {"Stock Div Dist", std::nullopt},
      {"Bye", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kind_of(table, c.action), c.kind) << c.action;
  }
  // The length is that of the words matched, as the action writes them.
  EXPECT_EQ(table.match("  DIVIDEND   RECEIVED APPLE")->length, 19u);
}

TEST(ActionWordsTest, AddedWordsComeFirstAndAHashStandsForDigits) {
  const ActionTable table({{"B#", purchase}, {"S#", sale}, {"Dividend", reinvest}});
  EXPECT_EQ(kind_of(table, "B123456"), purchase);
  EXPECT_EQ(kind_of(table, "s987654"), sale);
  EXPECT_EQ(kind_of(table, "B12X"), std::nullopt);
  EXPECT_EQ(kind_of(table, "BALANCE"), std::nullopt);
  EXPECT_EQ(kind_of(table, "Dividend"), reinvest);
  EXPECT_EQ(kind_of(table, "Buy"), purchase);  // the table's own still read
}

}  // namespace
}  // namespace lotwright::importer
