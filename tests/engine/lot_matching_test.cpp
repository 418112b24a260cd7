// Lot matching: first in, first out, with the last piece of a purchase or a sale taking
// its whole remainder, and the holding period deciding the term.
#include "engine/lot_matching.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "engine/transaction_reading.h"
#include "engine_test_support.h"
#include "support/numbers/rounding.h"
#include "support/numbers/thresholds.h"
#include "support/run/run_failure.h"
#include "sweep_size.h"

namespace lotwright {
namespace {

using testing::bits;

using RowBits = std::tuple<std::string, std::string, std::uint64_t, std::uint64_t, std::uint64_t,
                           std::uint64_t>;

RowBits row_bits(const GainRow& row) {
  return {std::string(row.bought), std::string(row.sold),     bits(row.shares),
          bits(row.sales_amount),  bits(row.purchase_amount), bits(row.gain)};
}

std::vector<RowBits> table_bits(const TermTable& table) {
  std::vector<RowBits> rows;
  for (const auto& row : table.rows) rows.push_back(row_bits(row));
  return rows;
}

struct MatchCase {
  const char* name;
  std::vector<PurchaseLot> purchases;
  std::vector<Liquidation> sales;
  std::vector<GainRow> short_rows;
  std::vector<GainRow> long_rows;
};

TEST(MatchLots, CoversEachSaleFirstInFirstOut) {
  const std::vector<MatchCase> cases = {
      {"one purchase sold whole",
       {{"870115", 500.0, 5.0, 100.0}},
       {{"870301", 750.0, 7.5, 100.0}},
       {{"870115", "870301", 100.0, 750.0, 500.0, 250.0}},
       {}},
      {"the second piece of a purchase costs its remainder",
       {{"870115", 505.0, 5.0, 100.0}},
       {{"870301", 300.0, 7.5, 40.0}, {"870401", 480.0, 8.0, 60.0}},
       {{"870115", "870301", 40.0, 300.0, 200.0, 100.0},
        {"870115", "870401", 60.0, 480.0, 305.0, 175.0}},
       {}},
      {"a sale across two purchases leaves the second open for the next sale",
       {{"870105", 500.0, 5.0, 100.0}, {"870110", 600.0, 6.0, 100.0}},
       {{"870301", 1200.0, 8.0, 150.0}, {"870401", 450.0, 9.0, 50.0}},
       {{"870105", "870301", 100.0, 800.0, 500.0, 300.0},
        {"870110", "870301", 50.0, 400.0, 300.0, 100.0},
        {"870110", "870401", 50.0, 450.0, 300.0, 150.0}},
       {}},
      {"shares beyond all open purchases vanish",
       {{"870105", 500.0, 5.0, 100.0}},
       {{"870301", 1600.0, 8.0, 200.0}, {"870401", 90.0, 9.0, 10.0}},
       {{"870105", "870301", 100.0, 800.0, 500.0, 300.0}},
       {}},
      {"a sale dated before its purchase is short term",
       {{"880601", 500.0, 5.0, 100.0}},
       {{"870101", 750.0, 7.5, 100.0}},
       {{"880601", "870101", 100.0, 750.0, 500.0, 250.0}},
       {}},
      {"an exact half of a cent goes up",
       {{"870105", 4.25, 2.125, 2.0}},
       {{"870301", 2.0, 1.0, 1.0}, {"870401", 3.0, 3.0, 1.0}},
       {{"870105", "870301", 1.0, 2.0, 0x1.10a3d70a3d70ap+1, -0x1.0a3d70a3d70a0p-3},  // 2.13
        {"870105", "870401", 1.0, 3.0, 0x1.0f5c28f5c28f6p+1, 0x1.c28f5c28f5c28p-1}},  // 2.12
       {}},
      {"the cents left over fall on the last piece",
       {{"870105", 10.0, 0x1.aa9fbe76c8b44p+1, 3.0}},  // price 3.333
       {{"870301", 4.0, 4.0, 1.0}, {"870302", 4.0, 4.0, 1.0}, {"870303", 4.0, 4.0, 1.0}},
       {{"870105", "870301", 1.0, 4.0, 0x1.aa3d70a3d70a4p+1, 0x1.570a3d70a3d70p-1},  // 3.33
        {"870105", "870302", 1.0, 4.0, 0x1.aa3d70a3d70a4p+1, 0x1.570a3d70a3d70p-1},
        {"870105", "870303", 1.0, 4.0, 0x1.ab851eb851eb8p+1, 0x1.51eb851eb8520p-1}},  // 3.34
       {}},
      // 2.0005 - 2 leaves 0.0005000000000002 shares: below the widened 0.0005, so used up.
      {"a purchase left with less than the share threshold is used up",
       {{"870105", 10.0, 4.0, 0x1.0010624dd2f1bp+1}},
       {{"870301", 16.0, 8.0, 2.0}, {"870401", 9.0, 9.0, 1.0}},
       {{"870105", "870301", 2.0, 16.0, 10.0, 6.0}},
       {}},
      {"a sale left with less than the share threshold is covered",
       {{"870105", 10.0, 5.0, 2.0}, {"870110", 5.0, 5.0, 1.0}},
       {{"870301", 16.0, 7.0, 0x1.0010624dd2f1bp+1}},
       {{"870105", "870301", 2.0, 16.0, 10.0, 6.0}},
       {}},
      {"terms are split piece by piece",
       {{"860115", 500.0, 5.0, 100.0}, {"860910", 300.0, 6.0, 50.0}},
       {{"870301", 960.0, 8.0, 120.0}},
       {{"860910", "870301", 20.0, 160.0, 120.0, 40.0}},
       {{"860115", "870301", 100.0, 800.0, 500.0, 300.0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TransactionLists lists{c.purchases, c.sales};
    TermTable short_term;
    TermTable long_term;
    match_lots(lists, short_term, long_term);
    EXPECT_EQ(table_bits(short_term), table_bits(TermTable{c.short_rows}));
    EXPECT_EQ(table_bits(long_term), table_bits(TermTable{c.long_rows}));
  }
}

TEST(MatchLots, NamesEachSaleThatThePurchasesDoNotCover) {
  struct Case {
    const char* name;
    std::vector<PurchaseLot> purchases;
    std::vector<Liquidation> sales;
    std::vector<std::pair<std::string, double>> uncovered;  // date, shares
  };
  const Case cases[] = {
      {"every sale covered", {{"870105", 500.0, 5.0, 100.0}}, {{"870301", 400.0, 8.0, 50.0}}, {}},
      {"a sale beyond the open purchases names what they do not cover",
       {{"870105", 500.0, 5.0, 100.0}},
       {{"870301", 1600.0, 8.0, 150.0}},
       {{"870301", 50.0}}},
      {"a sale after every purchase is used up is named whole",
       {{"870105", 500.0, 5.0, 100.0}},
       {{"870301", 800.0, 8.0, 100.0}, {"870401", 90.0, 9.0, 10.0}, {"870501", 20.0, 2.0, 10.0}},
       {{"870401", 10.0}, {"870501", 10.0}}},
      {"a sale with no purchase at all", {}, {{"870301", 800.0, 8.0, 20.0}}, {{"870301", 20.0}}},
      // 2.0005 shares against 2: what is left lies below the widened 0.0005, so it is covered.
      {"a rest below the share threshold is covered",
       {{"870105", 10.0, 5.0, 2.0}},
       {{"870301", 16.0, 7.0, 0x1.0010624dd2f1bp+1}},
       {}},
      {"thousandths of a share",
       {{"870105", 10.0, 5.0, 2.0}},
       {{"870301", 16.0, 7.0, 2.25}},
       {{"870301", 0.25}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TransactionLists lists{c.purchases, c.sales};
    TermTable short_term;
    TermTable long_term;
    const std::vector<UncoveredSale> uncovered = match_lots(lists, short_term, long_term);
    std::vector<std::pair<std::string, std::uint64_t>> named;
    for (const UncoveredSale& sale : uncovered) named.emplace_back(sale.sold, bits(sale.shares));
    std::vector<std::pair<std::string, std::uint64_t>> expected;
    for (const auto& [date, shares] : c.uncovered) expected.emplace_back(date, bits(shares));
    EXPECT_EQ(named, expected);
  }
}

TEST(MatchLots, LeavesWhatWasNotMatchedInTheLists) {
  TransactionLists lists{{{"870105", 500.0, 5.0, 100.0}, {"870110", 600.0, 6.0, 100.0}},
                         {{"870301", 1200.0, 8.0, 150.0}}};
  TermTable short_term;
  TermTable long_term;
  match_lots(lists, short_term, long_term);
  EXPECT_EQ(bits(lists.purchases[0].shares), bits(0.0));
  EXPECT_EQ(bits(lists.purchases[0].amount), bits(0.0));
  EXPECT_EQ(bits(lists.purchases[1].shares), bits(50.0));
  EXPECT_EQ(bits(lists.purchases[1].amount), bits(300.0));
  EXPECT_EQ(bits(lists.liquidations[0].shares), bits(0.0));
  EXPECT_EQ(bits(lists.liquidations[0].amount), bits(0.0));
}

TEST(MatchLots, HoldingPeriodDecidesTheTerm) {
  struct Case {
    const char* bought;
    const char* sold;
    bool long_term;
  };
  const Case cases[] = {
      {"850601", "851202", true},   // 601, bought before 88: more than six months
      {"850601", "851201", false},  // 600: exactly six months, the anniversary of six months
      {"880601", "881202", false},  // 601, bought in 88: twelve months needed
      {"860115", "870115", true},   // 1200, bought before 88: the six months are more than passed
      {"880115", "890115", false},  // 1200: exactly twelve months, the anniversary itself
      {"880115", "890116", true},   // 1201: one day more than twelve months
      {"240115", "250115", false},  // 1200 in the 2000s
      {"240115", "250116", true},   // 1201
      {"880131", "890130", false},  // 1199: one day short of twelve months
      {"860131", "870130", true},   // 1199, but bought before 88 and over six months
      {"870101", "870701", false},  // 600: exactly six months, bought before 88
      {"870101", "870702", true},   // 601
      {"870102", "870701", false},  // 599
      {"870601", "870101", false},  // -500: sold before it was bought
      {"800301", "830228", true},   // 3527: across several years
      {"890101", "910101", true},   // 2400
      {"991201", "000601", false},  // 600 across 2000, but bought in 99
      {"991215", "001215", false},  // 1200: exactly twelve months across 2000, 99 to 100
      {"991215", "001216", true},   // 1201
      {"991215", "001214", false},  // 1199: one day short
      {"991231", "000105", false},  // 74: one month less 26 days, across 2000
      {"871215", "880615", false},  // 600: bought before 88, exactly six months
      {"871215", "880616", true},   // 601
      {"050101", "050801", false},  // 700: bought in 2005, year 105, not before 88
      {"000101", "000701", false},  // 600: bought in 2000, year 100
      {"050101", "060101", false},  // 1200 within the 2000s
      {"050101", "060102", true},   // 1201
      {"851231", "030101", true},   // 20470: eighteen years on, across the century
      {"000601", "991201", false},  // 600: sold in 1999, before its purchase of 2000, year 100
      {"701231", "710101", false},  // -1130: sold in 1971, before its purchase of 2070
      {"870601", "880101", true},   // 700: the purchase year as read, 87, not the 88 it is moved to
      {"870101", "871231", true},   // 1130
      {"880101", "881231", false},  // 1130
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.bought) + " to " + c.sold);
    TransactionLists lists{{{c.bought, 500.0, 5.0, 100.0}}, {{c.sold, 750.0, 7.5, 100.0}}};
    TermTable short_term;
    TermTable long_term;
    match_lots(lists, short_term, long_term);
    EXPECT_EQ(long_term.rows.size(), c.long_term ? 1u : 0u);
    EXPECT_EQ(short_term.rows.size(), c.long_term ? 0u : 1u);
  }
}

TEST(MatchLots, TablesGrowPastFiftyRows) {
  TransactionLists lists;
  for (int day = 1; day <= 100; ++day) {
    char date[32];
    std::snprintf(date, sizeof date, "88%02d%02d", 1 + (day - 1) / 28, 1 + (day - 1) % 28);
    lists.purchases.push_back({date, 5.0, 5.0, 1.0});
  }
  lists.liquidations.push_back({"881231", 800.0, 8.0, 100.0});
  TermTable short_term;
  TermTable long_term;
  match_lots(lists, short_term, long_term);
  ASSERT_EQ(short_term.rows.size(), 100u);
  EXPECT_TRUE(long_term.rows.empty());
  for (std::size_t i = 0; i < short_term.rows.size(); ++i) {
    EXPECT_EQ(short_term.rows[i].bought, lists.purchases[i].date);
  }
}

// Amounts and prices of any size can be read; arithmetic that leaves the range of a double
// fails with "Overflow" instead of carrying an infinity into the tables.
TEST(MatchLots, ArithmeticBeyondTheRangeOfADoubleFailsWithOverflow) {
  struct Case {
    const char* name;
    PurchaseLot purchase;
    Liquidation sale;
  };
  const Case cases[] = {
      {"the cost product", {"860101", 1e300, 1e300, 2e300}, {"870101", 1e300, 1.0, 1e300}},
      {"the proceeds product", {"860101", 1.0, 1.0, 1e300}, {"870101", 1.0, 1e300, 2e300}},
      // A negative sale price makes the proceeds of a piece negative and the rest grow.
      {"the remaining proceeds", {"860101", 1.0, 1.0, 1.0}, {"870101", 1.5e308, -1e308, 2.0}},
      {"the gain", {"860101", 1e308, 1.0, 1.0}, {"870101", 1.0, -1e308, 2.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TransactionLists lists{{c.purchase}, {c.sale}};
    TermTable short_term;
    TermTable long_term;
    try {
      match_lots(lists, short_term, long_term);
      ADD_FAILURE() << "no failure";
    } catch (const RunFailure& failure) {
      EXPECT_EQ(failure.number(), 6);
      EXPECT_EQ(failure.message(), "Overflow");
    }
    EXPECT_TRUE(short_term.rows.empty());
    EXPECT_TRUE(long_term.rows.empty());
  }
}

// Random transaction files in date order, each date used once, so that a row's dates name
// its purchase and its sale.
class RandomFile {
 public:
  explicit RandomFile(std::uint64_t seed) : rng_(seed) {}

  std::vector<std::string> lines() {
    std::vector<std::string> lines;
    int day = static_cast<int>(next(30));
    const int count = 1 + static_cast<int>(next(160));
    for (int i = 0; i < count; ++i) {
      day += 1 + static_cast<int>(next(40));
      // Months of 28 days, so that every date is one of the calendar.
      const int year = 80 + day / 336;
      if (year > 99) break;
      char date[32];
      std::snprintf(date, sizeof date, "%02d%02d%02d", year, 1 + day / 28 % 12, 1 + day % 28);
      const bool sale = next(5) < 2;
      // Whole shares mostly, thousandths sometimes; prices to the thousandth.
      const double shares =
          next(4) == 0 ? static_cast<double>(1 + next(999999)) / 1000 : 1.0 + next(999);
      const double price = static_cast<double>(1 + next(99999)) / 1000;
      // The amount holds fees and rounding, so it is near shares times price, not equal.
      const double amount = shares * price * (0.95 + static_cast<double>(next(100)) / 1000);
      lines.push_back(testing::trade_text(date, sale, amount, price, shares));
    }
    return lines;
  }

 private:
  std::uint64_t next(std::uint64_t bound) { return rng_() % bound; }
  std::mt19937_64 rng_;
};

TEST(MatchLots, PiecesAddUpToWhatWasBoughtAndSold) {
  constexpr int files = testing::sweep_size(3000, 300);
  RandomFile random(20240611);
  int used_up_purchases = 0;
  int covered_sales = 0;
  int pieces = 0;
  for (int file = 0; file < files; ++file) {
    TransactionLists lists;
    TransactionReading reading(lists, dialogue_list_limits,
                               [](std::string_view line, std::string_view message) {
                                 ADD_FAILURE() << message << ": " << line;
                               });
    for (const auto& line : random.lines()) reading.take_line(line);
    const TransactionLists read = lists;
    TermTable short_term;
    TermTable long_term;
    match_lots(lists, short_term, long_term);

    std::map<std::string, std::size_t> purchase_of;
    std::map<std::string, std::size_t> sale_of;
    for (std::size_t i = 0; i < read.purchases.size(); ++i)
      purchase_of[std::string(read.purchases[i].date)] = i;
    for (std::size_t i = 0; i < read.liquidations.size(); ++i)
      sale_of[std::string(read.liquidations[i].date)] = i;

    // Every piece in the order it was cut: by sale, and within a sale by purchase.
    std::vector<std::pair<std::pair<std::size_t, std::size_t>, const GainRow*>> cut;
    for (const TermTable* table : {&short_term, &long_term}) {
      std::pair<std::size_t, std::size_t> previous{0, 0};
      for (const GainRow& row : table->rows) {
        ASSERT_TRUE(purchase_of.contains(std::string(row.bought)) &&
                    sale_of.contains(std::string(row.sold)));
        const std::pair key{sale_of[std::string(row.sold)], purchase_of[std::string(row.bought)]};
        if (&row != &table->rows.front()) {
          EXPECT_LT(previous, key) << "rows out of order";
        }
        previous = key;
        cut.push_back({key, &row});
        EXPECT_EQ(bits(row.gain), bits(row.sales_amount - row.purchase_amount));
      }
    }
    std::sort(cut.begin(), cut.end());
    pieces += static_cast<int>(cut.size());

    // First in, first out: the purchases are taken in their order.
    for (std::size_t i = 1; i < cut.size(); ++i) {
      EXPECT_LE(cut[i - 1].first.second, cut[i].first.second);
    }

    // What each purchase and each sale gave to its pieces, in the order they were cut.
    // Taken off the amount in turn, the pieces leave exactly 0, since the last piece is the
    // remainder. Added up in double arithmetic they can miss the amount by a unit in the
    // last place (the subtractions rounded), but never by a cent.
    std::vector<std::vector<const GainRow*>> by_purchase(read.purchases.size());
    std::vector<std::vector<const GainRow*>> by_sale(read.liquidations.size());
    for (const auto& [key, row] : cut) {
      by_sale[key.first].push_back(row);
      by_purchase[key.second].push_back(row);
    }
    for (std::size_t p = 0; p < read.purchases.size(); ++p) {
      if (!(lists.purchases[p].shares < share_threshold)) continue;
      ++used_up_purchases;
      double remaining = read.purchases[p].amount;
      double sum = 0.0;
      for (const GainRow* row : by_purchase[p]) {
        remaining -= row->purchase_amount;
        sum += row->purchase_amount;
      }
      EXPECT_EQ(bits(remaining), bits(0.0)) << "purchase " << read.purchases[p].date.text();
      EXPECT_EQ(bits(round2(sum)), bits(round2(read.purchases[p].amount)))
          << "purchase " << read.purchases[p].date.text();
    }
    for (std::size_t s = 0; s < read.liquidations.size(); ++s) {
      if (!(lists.liquidations[s].shares < share_threshold)) continue;
      ++covered_sales;
      double remaining = read.liquidations[s].amount;
      double sum = 0.0;
      for (const GainRow* row : by_sale[s]) {
        remaining -= row->sales_amount;
        sum += row->sales_amount;
      }
      EXPECT_EQ(bits(remaining), bits(0.0)) << "sale " << read.liquidations[s].date.text();
      EXPECT_EQ(bits(round2(sum)), bits(round2(read.liquidations[s].amount)))
          << "sale " << read.liquidations[s].date.text();
    }
  }
  // The files must have exercised what the properties speak of.
  EXPECT_GT(used_up_purchases, files);
  EXPECT_GT(covered_sales, files);
  EXPECT_GT(pieces, 10 * files);
}

}  // namespace
}  // namespace lotwright
