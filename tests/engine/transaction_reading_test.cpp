// The line rules of the transaction reader, on lines held in memory.
#include "engine/transaction_reading.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_test_support.h"
#include "support/numbers/thresholds.h"
#include "support/run/run_failure.h"

namespace lotwright {
namespace {

using testing::bits;
using testing::transaction_text;

// Holds its own copies of both texts, because the reader hands the dialogue views that need not
// outlast the call.
struct Fault {
  std::string line;
  std::string message;
  bool operator==(const Fault&) const = default;
};

// These texts must match the reader's messages letter by letter, as the tests compare whole Fault
// records.
constexpr std::string_view date_order = "File is not in date order";
constexpr std::string_view mixed_signs = "Amount and shares must have the same sign";
constexpr std::string_view no_calendar_date = "Date is not a calendar date";

// A reader over fresh lists whose fault dialogue records each call and chooses Ignore.
struct Reader {
  // The lists must be declared before the reader, which is built from them: members are
  // initialized in the order of their declaration.
  TransactionLists lists;
  std::vector<Fault> faults;
  // The callback returns normally, which the reader takes as Ignore. It captures this, so a Reader
  // must stay where it was made: a copy or a moved one would still record its faults in the old
  // object.
  TransactionReading reading{lists, dialogue_list_limits,
                             [this](std::string_view line, std::string_view message) {
                               faults.push_back({std::string(line), std::string(message)});
                             }};
};

// The thresholds are floats widened to double, so their lowest 29 bits are zero and they differ
// slightly from the decimal figures. Typing 0.005 or 0.0005 as a double constant would move the
// border for lines that hold just that value. The sale threshold is the purchase threshold with
// its sign bit set, 0x3F becoming 0xBF.
TEST(TransactionThresholds, AreSinglePrecisionConstantsWidened) {
  EXPECT_EQ(bits(money_threshold), 0x3F747AE140000000u);  // 0.004999999888241291
  EXPECT_EQ(bits(share_threshold), 0x3F40624DE0000000u);  // 0.0005000000237487257
  EXPECT_EQ(bits(sale_threshold), 0xBF747AE140000000u);
  EXPECT_EQ(bits(purchase_threshold), 0x3F747AE140000000u);
}

TEST(TransactionReading, WorkedExampleGivesTwoPurchasesAndOneLiquidation) {
  Reader reader;
  const std::vector<std::string> lines = {
      "YYMMDD DDDDDDDDDDDDDDDDDDDDD AAAAAAAAAA PPPPPPPPPP SSSSSSSSS",
      "860115 BOUGHT 100 ACME           500.00       5.00       100",
      "860910 BOUGHT 50 ACME            300.00       6.00        50",
      "870301 SOLD 120 ACME            -960.00       8.00      -120",
  };
  std::vector<LineOutcome> outcomes;
  // One reader takes the lines in turn, since it carries the last date from call to call.
  for (const auto& line : lines) outcomes.push_back(reader.reading.take_line(line));

  // The guide line is 60 characters long, so it is not short. It drops out at the next step
  // because its letter columns give no numbers.
  EXPECT_EQ(outcomes, (std::vector{LineOutcome::no_value, LineOutcome::purchase,
                                   LineOutcome::purchase, LineOutcome::liquidation}));
  EXPECT_TRUE(reader.faults.empty());
  ASSERT_EQ(reader.lists.purchases.size(), 2u);
  ASSERT_EQ(reader.lists.liquidations.size(), 1u);
  const auto& first = reader.lists.purchases[0];
  const auto& second = reader.lists.purchases[1];
  const auto& sale = reader.lists.liquidations[0];
  EXPECT_EQ(first.date, "860115");
  EXPECT_EQ(bits(first.amount), bits(500.0));
  EXPECT_EQ(bits(first.price), bits(5.0));
  EXPECT_EQ(bits(first.shares), bits(100.0));
  EXPECT_EQ(second.date, "860910");
  EXPECT_EQ(bits(second.amount), bits(300.0));
  EXPECT_EQ(bits(second.price), bits(6.0));
  EXPECT_EQ(bits(second.shares), bits(50.0));
  EXPECT_EQ(sale.date, "870301");
  // The signs of amount and shares are turned, -960 to 960 and -120 to 120, while the price of 8
  // is stored as read.
  EXPECT_EQ(bits(sale.amount), bits(960.0));
  EXPECT_EQ(bits(sale.price), bits(8.0));
  EXPECT_EQ(bits(sale.shares), bits(120.0));
}

struct OneLineCase {
  const char* name;
  std::string text;
  LineOutcome outcome;
  std::string_view fault;  // empty: no dialogue
};

// The text is taken by value, so the caller's line stays whole. It must not be empty, as pop_back
// on an empty string is undefined.
std::string without_last_character(std::string text) {
  text.pop_back();
  return text;
}

// Each line is the first of its file, so its date is compared with "000000".
TEST(TransactionReading, OneLineEachGoesItsWay) {
  // Exactly 60 characters, the shortest length that is read. The cases below cut one off to get a
  // short line, or add text behind column 60 that must not matter.
  const std::string purchase = transaction_text("870301", "BOUGHT", "500.00", "5.00", "100");
  // The cases show the order of the checks: length, numbers with a value, calendar date, signs,
  // size of the shares. Amount 0.005 exceeds the threshold of 0.00499999988 and is stored, but
  // shares of 0.0005 lie under 0.00050000002 and count as no value. Shares of 0.003 have a value
  // yet do not reach 0.005 either way, so the line is dropped without a dialogue. With an amount
  // of -500 the same shares meet the sign check first and raise a fault.
  const std::vector<OneLineCase> cases = {
      {"sixty characters", purchase, LineOutcome::purchase, ""},
      {"fifty-nine characters", without_last_character(purchase), LineOutcome::short_line, ""},
      {"empty line", "", LineOutcome::short_line, ""},
      {"text after column 60 is ignored", purchase + "  NOTE 12.5%", LineOutcome::purchase, ""},
      {"the column guide", std::string(transaction_guide_line), LineOutcome::no_value, ""},
      {"heading with blank number columns", "DATE   DESCRIPTION" + std::string(50, ' '),
       LineOutcome::no_value, ""},
      {"blanks only", std::string(60, ' '), LineOutcome::no_value, ""},
      {"price 0 (a gift)", transaction_text("870301", "GIFT", "500.00", "0", "100"),
       LineOutcome::no_value, ""},
      {"amount 0.004", transaction_text("870301", "", "0.004", "5.00", "100"),
       LineOutcome::no_value, ""},
      {"amount 0.005 lies above the widened 0.005",
       transaction_text("870301", "", "0.005", "5.00", "100"), LineOutcome::purchase, ""},
      {"shares 0.0005 lie below the widened 0.0005",
       transaction_text("870301", "", "500.00", "5.00", "0.0005"), LineOutcome::no_value, ""},
      {"shares 0.0006", transaction_text("870301", "", "500.00", "5.00", "0.0006"),
       LineOutcome::dropped, ""},
      {"shares 0.003", transaction_text("870301", "", "500.00", "5.00", "0.003"),
       LineOutcome::dropped, ""},
      {"shares -0.003", transaction_text("870301", "", "-500.00", "5.00", "-0.003"),
       LineOutcome::dropped, ""},
      {"shares 0.005 lie above the widened 0.005",
       transaction_text("870301", "", "500.00", "5.00", "0.005"), LineOutcome::purchase, ""},
      {"shares -0.005 lie below the widened -0.005",
       transaction_text("870301", "", "-500.00", "5.00", "-0.005"), LineOutcome::liquidation, ""},
      {"amount 100 with shares -10", transaction_text("870301", "", "100", "10", "-10"),
       LineOutcome::dropped, mixed_signs},
      {"amount -100 with shares 10", transaction_text("870301", "", "-100", "10", "10"),
       LineOutcome::dropped, mixed_signs},
      {"amount -100 with shares -10", transaction_text("870301", "", "-100", "10", "-10"),
       LineOutcome::liquidation, ""},
      {"shares 0.003 with a negative amount meet the sign check",
       transaction_text("870301", "", "-500.00", "5.00", "0.003"), LineOutcome::dropped,
       mixed_signs},
      {"a date beginning with a blank", transaction_text(" 70301", "", "500.00", "5.00", "100"),
       LineOutcome::dropped, no_calendar_date},
      {"a date beginning with a letter", transaction_text("A70301", "", "500.00", "5.00", "100"),
       LineOutcome::dropped, no_calendar_date},
      {"a date of 2000", transaction_text("000101", "", "500.00", "5.00", "100"),
       LineOutcome::purchase, ""},
      {"29 February 2000", transaction_text("000229", "", "500.00", "5.00", "100"),
       LineOutcome::purchase, ""},
      {"29 February 1987", transaction_text("870229", "", "500.00", "5.00", "100"),
       LineOutcome::dropped, no_calendar_date},
      {"month 13", transaction_text("861345", "", "500.00", "5.00", "100"), LineOutcome::dropped,
       no_calendar_date},
      {"the date 000000", transaction_text("000000", "", "500.00", "5.00", "100"),
       LineOutcome::dropped, no_calendar_date},
      {"a date beginning with a sign", transaction_text("+00101", "", "500.00", "5.00", "100"),
       LineOutcome::dropped, no_calendar_date},
      {"a date with a character above the digits",
       transaction_text("\xE9"
                        "70301",
                        "", "500.00", "5.00", "100"),
       LineOutcome::dropped, no_calendar_date},
      {"a sale with no calendar date", transaction_text("870431", "", "-500.00", "5.00", "-100"),
       LineOutcome::dropped, no_calendar_date},
      {"a line with no calendar date and mixed signs asks once",
       transaction_text("870431", "", "500.00", "5.00", "-100"), LineOutcome::dropped,
       no_calendar_date},
      {"a line without a value is skipped before its date is looked at",
       transaction_text("870431", "", "500.00", "0", "100"), LineOutcome::no_value, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new reader for each case keeps the last date at its starting value, so a date cannot be
    // faulted because of the case before it.
    Reader reader;
    EXPECT_EQ(reader.reading.take_line(c.text), c.outcome);
    // A dropped line may or may not have raised a dialogue, so the outcome alone does not tell.
    // The recorded faults separate the two.
    if (c.fault.empty()) {
      EXPECT_TRUE(reader.faults.empty());
    } else {
      // Exactly one record is expected even for a line with two faults, and it must hold the full
      // line as it was passed in.
      EXPECT_EQ(reader.faults, (std::vector<Fault>{{c.text, std::string(c.fault)}}));
    }
    const std::size_t stored = reader.lists.purchases.size() + reader.lists.liquidations.size();
    // Purchase and liquidation are the two outcomes that add a row. The others must leave both
    // lists empty.
    const bool stores = c.outcome == LineOutcome::purchase || c.outcome == LineOutcome::liquidation;
    EXPECT_EQ(stored, stores ? 1u : 0u);
  }
}

TEST(TransactionReading, SaleStoresPositiveProceedsAndSharesAndThePriceAsRead) {
  Reader reader;
  // A negative price counts as a value, so the line is not skipped. Amount and shares agree in
  // sign, which is what makes it a sale.
  ASSERT_EQ(reader.reading.take_line(transaction_text("870301", "SOLD", "-100", "-10", "-10")),
            LineOutcome::liquidation);
  ASSERT_EQ(reader.lists.liquidations.size(), 1u);
  const Liquidation& sale = reader.lists.liquidations[0];
  EXPECT_EQ(sale.date, "870301");
  EXPECT_EQ(bits(sale.amount), bits(100.0));
  // The price keeps its minus sign, unlike the amount and shares around it.
  EXPECT_EQ(bits(sale.price), bits(-10.0));
  EXPECT_EQ(bits(sale.shares), bits(10.0));
}

TEST(TransactionReading, NumberColumnsAreReadWithinTheirColumnsOnly) {
  Reader reader;
  // Digits run right up to the columns' edges; the separators between them are not read.
  const std::string line = "870301 BOUGHT 1234 ACME      123456.789 9876543.21 12345.678";
  // The line is typed by hand, so its length is checked first: one blank too few would make it a
  // short line and shift the columns.
  ASSERT_EQ(line.size(), 60u);
  ASSERT_EQ(reader.reading.take_line(line), LineOutcome::purchase);
  const PurchaseLot& lot = reader.lists.purchases.at(0);
  // Hexadecimal constants name the expected double to the last bit, so a conversion that is off by
  // one rounding step fails here.
  EXPECT_EQ(bits(lot.amount), bits(0x1.e240c9fbe76c9p+16));  // 123456.789
  EXPECT_EQ(bits(lot.price), bits(0x1.2d687e6b851ecp+23));   // 9876543.21
  EXPECT_EQ(bits(lot.shares), bits(0x1.81cd6c8b43958p+13));  // 12345.678
}

// One run of lines through a single reader. The faulty_lines and messages lists run in parallel
// and need equal length, because entry i of one is paired with entry i of the other.
struct SequenceCase {
  const char* name;
  std::vector<std::string> lines;
  std::vector<LineOutcome> outcomes;
  // Counted from 0. A line that was dropped without a dialogue must not be listed here, although
  // its outcome is dropped too.
  std::vector<std::size_t> faulty_lines;  // indexes into lines
  std::vector<std::string_view> messages;
  std::vector<std::string> stored_dates;  // purchases and then liquidations
};

// Amount and shares are well above the thresholds and agree in sign, so any outcome but purchase
// must come from the date or from a full list.
std::string bought(std::string_view date) {
  return transaction_text(date, "BOUGHT", "500.00", "5.00", "100");
}

TEST(TransactionReading, DatesMustNotGoBackward) {
  using enum LineOutcome;
  // Years 71 to 99 belong to the 1900s and 00 to 70 to the 2000s, so 701231 follows 710101 and
  // 710102 then goes back. A line with a value and a calendar date sets the last date even if it
  // is ignored or dropped: after 870301 and an ignored 870201, 870215 is in order. A line without
  // a value, or with an impossible date, leaves it alone: after 870301 and 870229, 870215 is still
  // compared with 870301 and faulted.
  const std::vector<SequenceCase> cases = {
      {"equal dates are in order",
       {bought("870301"), bought("870301")},
       {purchase, purchase},
       {},
       {},
       {"870301", "870301"}},
      {"after an ignored line the next is compared with its date",
       {bought("870301"), bought("870201"), bought("870215")},
       {purchase, dropped, purchase},
       {1},
       {date_order},
       {"870301", "870215"}},
      {"a later date after an ignored one is still in order",
       {bought("870301"), bought("870201"), bought("870401")},
       {purchase, dropped, purchase},
       {1},
       {date_order},
       {"870301", "870401"}},
      {"a line with both faults asks once",
       {bought("870301"), transaction_text("870201", "", "100", "10", "-10")},
       {purchase, dropped},
       {1},
       {date_order},
       {"870301"}},
      {"a line with mixed signs still sets the last date",
       {bought("870301"), transaction_text("870401", "", "100", "10", "-10"), bought("870315")},
       {purchase, dropped, dropped},
       {1, 2},
       {mixed_signs, date_order},
       {"870301"}},
      {"a line between the share thresholds still sets the last date",
       {bought("870301"), transaction_text("870401", "", "500.00", "5.00", "0.003"),
        bought("870315")},
       {purchase, dropped, dropped},
       {2},
       {date_order},
       {"870301"}},
      {"a skipped line does not set the last date",
       {bought("870301"), transaction_text("990101", "GIFT", "500.00", "0", "100"),
        bought("870302")},
       {purchase, no_value, purchase},
       {},
       {},
       {"870301", "870302"}},
      {"a sale before a purchase is in date order",
       {transaction_text("870101", "SOLD", "-750.00", "7.50", "-100"), bought("870301")},
       {liquidation, purchase},
       {},
       {},
       {"870301", "870101"}},
      {"the years 00 to 70 follow 99",
       {bought("981215"), bought("991231"), bought("000105"), bought("000105"), bought("050101"),
        bought("701231")},
       {purchase, purchase, purchase, purchase, purchase, purchase},
       {},
       {},
       {"981215", "991231", "000105", "000105", "050101", "701231"}},
      {"a year of the 1900s after one of the 2000s goes back",
       {bought("000105"), bought("991231")},
       {purchase, dropped},
       {1},
       {date_order},
       {"000105"}},
      {"71 is of the 1900s, 70 of the 2000s",
       {bought("710101"), bought("701231"), bought("710102")},
       {purchase, purchase, dropped},
       {2},
       {date_order},
       {"710101", "701231"}},
      {"within the 2000s dates compare as text",
       {bought("050101"), bought("041231"), bought("050102")},
       {purchase, dropped, purchase},
       {1},
       {date_order},
       {"050101", "050102"}},
      {"an ignored date that is no calendar date leaves the last date as it was",
       {bought("870301"), bought("870229"), bought("870215"), bought("870302")},
       {purchase, dropped, dropped, purchase},
       {1, 2},
       {no_calendar_date, date_order},
       {"870301", "870302"}},
      {"an impossible date after the last decides nothing about the next",
       {bought("870301"), bought("871345"), bought("870401")},
       {purchase, dropped, purchase},
       {1},
       {no_calendar_date},
       {"870301", "870401"}},
      {"a date that begins with a blank is no calendar date, not one out of order",
       {bought("000105"), bought(" 50101"), bought("000105"), bought("A00101"), bought("000105"),
        bought("0A0101")},
       {purchase, dropped, purchase, dropped, purchase, dropped},
       {1, 3, 5},
       {no_calendar_date, no_calendar_date, no_calendar_date},
       {"000105", "000105", "000105"}},
      {"after an ignored date of the 1900s the 2000s are in order again",
       {bought("050101"), bought("991231"), bought("000101")},
       {purchase, dropped, purchase},
       {1},
       {date_order},
       {"050101", "000101"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reader reader;
    std::vector<LineOutcome> outcomes;
    // The same reader must take every line of the case, as the last date it keeps between calls is
    // what is being tested.
    for (const auto& line : c.lines) outcomes.push_back(reader.reading.take_line(line));
    EXPECT_EQ(outcomes, c.outcomes);
    std::vector<Fault> expected_faults;
    for (std::size_t i = 0; i < c.faulty_lines.size(); ++i) {
      // The expected record is built from the line itself, so the test also checks that the
      // dialogue gets the offending line and not the one before it.
      expected_faults.push_back({c.lines[c.faulty_lines[i]], std::string(c.messages[i])});
    }
    // Comparing the whole vectors checks number and order as well: a second question about one
    // line would make the recorded list too long.
    EXPECT_EQ(reader.faults, expected_faults);
    std::vector<std::string> dates;
    // Purchases are gathered before sales, so the sale of 870101 followed by the purchase of
    // 870301 is expected as 870301, 870101.
    for (const auto& lot : reader.lists.purchases) dates.emplace_back(lot.date);
    for (const auto& sale : reader.lists.liquidations) dates.emplace_back(sale.date);
    EXPECT_EQ(dates, c.stored_dates);
  }
}

TEST(TransactionReading, EachListHoldsAHundredRows) {
  // Both kinds carry the same date, so they can be mixed in any order without a date fault.
  const std::string purchase = bought("870301");
  const std::string sale = transaction_text("870301", "SOLD", "-5.00", "5.00", "-1");
  struct Case {
    const char* name;
    // The references point to the two strings above, which must outlive the cases. Temporaries
    // would leave them dangling.
    const std::string& full_kind;
    const std::string& other_kind;
    LineOutcome overflow;
  };
  const Case cases[] = {
      {"purchases", purchase, sale, LineOutcome::too_many_purchases},
      {"liquidations", sale, purchase, LineOutcome::too_many_liquidations},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reader reader;
    for (int i = 0; i < 100; ++i) {
      ASSERT_NE(reader.reading.take_line(c.full_kind), c.overflow) << "line " << i + 1;
    }
    // The other list has its own count.
    EXPECT_NE(reader.reading.take_line(c.other_kind), c.overflow);
    // This is the 101st line of the full kind. It is refused by its outcome, not by an exception:
    // ending the program is left to the caller.
    EXPECT_EQ(reader.reading.take_line(c.full_kind), c.overflow);
    // The sum is 100 rows of the full kind and one of the other, so the refused line was not
    // stored.
    EXPECT_EQ(reader.lists.purchases.size() + reader.lists.liquidations.size(), 101u);
    // The sum alone could hide a wrong split such as 99 and 2. A larger list of exactly 100 rules
    // that out.
    EXPECT_EQ(std::max(reader.lists.purchases.size(), reader.lists.liquidations.size()), 100u);
  }
}

// A full list is only noticed when a line has passed its checks and is about to be stored:
// the dialogue comes first, and a line that is ignored or dropped does not reach the limit.
TEST(TransactionReading, AFullListIsNoticedOnlyWhenALineWouldBeStored) {
  using enum LineOutcome;
  Reader reader;
  // Fills the purchases to their limit and leaves 870301 as the last date for the lines that
  // follow.
  for (int i = 0; i < 100; ++i) ASSERT_EQ(reader.reading.take_line(bought("870301")), purchase);
  const std::string out_of_order = bought("870201");
  const std::string mixed_signs_line = transaction_text("870301", "", "500.00", "5.00", "-100");
  // The order matters. The line of 870201 is faulted and sets the last date back, so the three of
  // 870301 after it are in order and reach their own checks. Just the final line passes everything
  // and would need a 101st row, so it alone reports the full list.
  const struct {
    std::string text;
    LineOutcome outcome;
  } lines[] = {
      {out_of_order, dropped},
      {mixed_signs_line, dropped},
      {transaction_text("870301", "", "500.00", "5.00", "0.003"), dropped},
      {transaction_text("870301", "GIFT", "500.00", "0", "100"), no_value},
      {bought("870302"), too_many_purchases},
  };
  for (const auto& line : lines) {
    SCOPED_TRACE(line.text);
    EXPECT_EQ(reader.reading.take_line(line.text), line.outcome);
  }
  // Two dialogues for five lines: the small shares, the price of 0 and the full list are reported
  // by their outcome and not by a question.
  EXPECT_EQ(reader.faults, (std::vector<Fault>{{out_of_order, std::string(date_order)},
                                               {mixed_signs_line, std::string(mixed_signs)}}));
  EXPECT_EQ(reader.lists.purchases.size(), 100u);
}

TEST(TransactionReading, NumberColumnsThatCannotBeConvertedFail) {
  struct Case {
    const char* name;
    std::string text;
    FailureNumber failure;
    std::string_view message;
  };
  // 1E999 and 1E309 both exceed the largest double, about 1.8E308, and so overflow. In the last
  // case the date 000000 would raise a calendar fault if it were looked at first, so an empty
  // fault list proves that the numbers are read before it.
  const std::vector<Case> cases = {
      {"amount 1E999", transaction_text("870301", "", "1E999", "5.00", "100"),
       FailureNumber::overflow, "Overflow"},
      {"amount 12.5%", transaction_text("870301", "", "12.5%", "5.00", "100"),
       FailureNumber::type_mismatch, "Type mismatch"},
      {"price 1.5&", transaction_text("870301", "", "500.00", "1.5&", "100"),
       FailureNumber::type_mismatch, "Type mismatch"},
      {"shares 1E309", transaction_text("870301", "", "500.00", "5.00", "1E309"),
       FailureNumber::overflow, "Overflow"},
      // The date is checked after the numbers are read, so the failure comes first.
      {"out of order and failing", transaction_text("000000", "", "500.00", "5.00", "40000%"),
       FailureNumber::type_mismatch, "Type mismatch"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reader reader;
    // One good line is stored beforehand, so the count at the end shows both that the failing line
    // added nothing and that the earlier row survived.
    ASSERT_EQ(reader.reading.take_line(bought("870301")), LineOutcome::purchase);
    try {
      reader.reading.take_line(c.text);
      // Reached only if take_line returns. Without this line a conversion that wrongly succeeds
      // would pass unnoticed, as the checks in the catch block would be skipped.
      ADD_FAILURE() << "no failure";
    } catch (const RunFailure& failure) {
      // The failure gives its number as a plain byte, so the enumerator is cast to the same type
      // for the comparison.
      EXPECT_EQ(failure.number(), static_cast<std::uint8_t>(c.failure));
      EXPECT_EQ(failure.message(), c.message);
    }
    // A number that cannot be converted leaves by exception and does not go through the dialogue,
    // so the user gets no chance to ignore such a line.
    EXPECT_TRUE(reader.faults.empty());
    EXPECT_EQ(reader.lists.purchases.size(), 1u);
  }
}

}  // namespace
}  // namespace lotwright
