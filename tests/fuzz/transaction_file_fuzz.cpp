// Fuzz target: a transaction file of any bytes, read through a real channel table over the
// fake file system, then matched. The channel's lines are those of a plain model of the line
// rules; reading the transactions ends only in the ways it may (normally, by Cancel or a list
// limit, or with "Overflow", "Type mismatch", or "Illegal function call" for an overlong
// line); the lists keep their bounds, and each line goes where a model of the reading rules
// sends it; matching fails only with "Overflow" (amounts beyond the range of a double); and
// the matched rows keep their bounds:
// every gain is the sales amount minus the purchase amount of its row, and the pieces of a
// sale never hold more shares than were sold.
#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/dialogue_answers.h"
#include "engine/lot_matching.h"
#include "engine/transaction_dialogue.h"
#include "engine/transaction_reading.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_file_system.h"
#include "fakes/fake_printers.h"
#include "fakes/fake_speaker.h"
#include "fakes/fake_terminal.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/key_script.h"
#include "support/channels/line_reader.h"
#include "support/channels/text_channels.h"
#include "support/console/console.h"
#include "support/numbers/number_text.h"
#include "support/numbers/thresholds.h"
#include "support/run/program_end.h"
#include "support/run/run_failure.h"

namespace lotwright::fuzzing {
namespace {

// The record lengths tried: the program's default block of 512, and blocks that put the
// line ends at every place in a block.
constexpr std::array<int, 8> record_lengths{-1, 1, 2, 3, 7, 64, 511, 513};
constexpr int model_channel = 3;

// A terminal whose script, once used up, answers Enter: every dialogue ends, and the reading
// never meets the end of the keyboard input.
class AnsweringTerminal : public testing::FakeTerminal {
 public:
  using FakeTerminal::FakeTerminal;
  host::InputEvent read_key(std::optional<std::chrono::milliseconds> timeout) override {
    if (events.empty()) return {host::InputStatus::key, host::Key::of_character('\r')};
    return FakeTerminal::read_key(timeout);
  }
};

// A line of the model: its text, and the bytes read into it, the NULs it dropped among them.
struct ModelLine {
  std::string text;
  std::size_t bytes_read = 0;
};

// The lines of a text as the line rules give them, character by character: SUB ends a disk
// file's text; CR ends a line, with an LF right after it; an LF alone ends a line too; NUL
// is dropped.
std::vector<ModelLine> model_lines(std::string_view bytes, bool sub_ends_text) {
  if (sub_ends_text) bytes = bytes.substr(0, bytes.find('\x1a'));
  std::vector<ModelLine> lines;
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::string line;
    std::size_t nuls = 0;
    while (i < bytes.size()) {
      const char c = bytes[i++];
      if (c == '\r') {
        if (i < bytes.size() && bytes[i] == '\n') ++i;
        break;
      }
      if (c == '\n') break;
      if (c == '\0') {
        ++nuls;
      } else {
        line += c;
      }
    }
    const std::size_t bytes_read = line.size() + nuls;
    lines.push_back({std::move(line), bytes_read});
  }
  return lines;
}

bool is_too_long(const ModelLine& line) {
  return line.bytes_read > longest_line;
}

// The channel gives the model's lines, and "Illegal function call" at the first overlong one.
void check_lines(ChannelTable& channels, const std::vector<ModelLine>& expected) {
  for (const ModelLine& line : expected) {
    check(!channels.channel_at_end(model_channel), "the end test is false before a line");
    if (is_too_long(line)) {
      try {
        channels.read_line(model_channel);
      } catch (const RunFailure& failure) {
        check(failure.number() == static_cast<int>(FailureNumber::illegal_function_call),
              "an overlong line fails with Illegal function call");
        return;
      }
      check(false, "an overlong line fails");
    }
    check(channels.read_line(model_channel) == line.text, "each line is the model's line");
  }
  check(channels.channel_at_end(model_channel), "the end test is true after the last line");
}

void check_lists(const TransactionLists& lists, std::size_t long_enough_lines) {
  check(lists.purchases.size() <= dialogue_list_limits.most_rows &&
            lists.liquidations.size() <= dialogue_list_limits.most_rows,
        "each list holds at most 100 rows");
  check(lists.purchases.size() + lists.liquidations.size() <= long_enough_lines,
        "only lines of 60 characters or more are stored");
  for (const PurchaseLot& lot : lists.purchases) {
    check(lot.date.is_calendar_date(), "a purchase's date names a day");
    check(lot.shares > purchase_threshold, "a purchase has more than 0.005 shares");
    check(lot.amount >= money_threshold && std::fabs(lot.price) >= money_threshold,
          "a purchase has a positive amount and a price");
  }
  for (const Liquidation& sale : lists.liquidations) {
    check(sale.date.is_calendar_date(), "a sale's date names a day");
    check(sale.shares > -sale_threshold, "a sale has more than 0.005 shares, made positive");
    check(sale.amount >= money_threshold && std::fabs(sale.price) >= money_threshold,
          "a sale has positive proceeds and a price");
  }
}

// The reading rules written out step by step from their description, for comparison with
// the reader: what each line becomes, and the faults it raises. Fault k is cancelled when
// byte k of `decisions` is "C" or "c".
enum class ModelOutcome { skipped, purchase, liquidation, dropped, too_many, cancelled };

class ReadingModel {
 public:
  explicit ReadingModel(std::string_view decisions) : decisions_(decisions) {}

  // Failures of the number columns pass through.
  ModelOutcome take(const std::string& line) {
    if (line.size() < 60) return ModelOutcome::skipped;
    const std::string date = line.substr(0, 6);
    double amount = parse_number(line.substr(29, 10));
    double price = parse_number(line.substr(40, 10));
    double shares = parse_number(line.substr(51, 9));
    const double money = static_cast<double>(0.005f);
    const double share = static_cast<double>(0.0005f);
    if (std::fabs(amount) < money || std::fabs(price) < money || std::fabs(shares) < share) {
      return ModelOutcome::skipped;
    }
    if (!names_a_day(date)) {
      if (fault("Date is not a calendar date")) return ModelOutcome::cancelled;
      return ModelOutcome::dropped;
    }
    const bool date_of_2000s = of_2000s(date);
    const bool before_last =
        date_of_2000s == last_of_2000s_ ? below(date, last_date_) : last_of_2000s_;
    if (before_last) {
      if (fault("File is not in date order")) return ModelOutcome::cancelled;
      amount = price = shares = 0.0;
    }
    last_date_ = date;
    last_of_2000s_ = date_of_2000s;
    if ((shares < 0.0 && amount > 0.0) || (shares > 0.0 && amount < 0.0)) {
      if (fault("Amount and shares must have the same sign")) return ModelOutcome::cancelled;
      amount = price = shares = 0.0;
    }
    if (shares < -money) {
      if (lists.liquidations.size() == 100) return ModelOutcome::too_many;
      lists.liquidations.push_back({date, 0.0 - amount, price, 0.0 - shares});
      return ModelOutcome::liquidation;
    }
    if (shares > money) {
      if (lists.purchases.size() == 100) return ModelOutcome::too_many;
      lists.purchases.push_back({date, amount, price, shares});
      return ModelOutcome::purchase;
    }
    return ModelOutcome::dropped;
  }

  TransactionLists lists;
  std::vector<std::string> faults;

 private:
  // Six digits of a day of the calendar, its year of 2000 to 2070 or 1971 to 1999.
  static bool names_a_day(std::string_view date) {
    if (!std::all_of(date.begin(), date.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      return false;
    }
    const auto number = [&](std::size_t at) {
      return static_cast<unsigned>((date[at] - '0') * 10 + (date[at + 1] - '0'));
    };
    const int year = static_cast<int>(number(0)) + (of_2000s(date) ? 2000 : 1900);
    return std::chrono::year_month_day(std::chrono::year(year), std::chrono::month(number(2)),
                                       std::chrono::day(number(4)))
        .ok();
  }
  // A year of two digits from 00 to 70.
  static bool of_2000s(std::string_view date) {
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    return digit(date[0]) && digit(date[1]) && (date[0] - '0') * 10 + (date[1] - '0') <= 70;
  }
  // Text below text, by character codes from the left.
  static bool below(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
  }
  // Whether the fault is cancelled.
  bool fault(std::string_view message) {
    const std::size_t k = faults.size();
    faults.emplace_back(message);
    return k < decisions_.size() && (decisions_[k] == 'C' || decisions_[k] == 'c');
  }

  std::string_view decisions_;
  // Dates sort by century first: a date of the 2000s lies above every date of the 1900s.
  // The last date starts as "000000" of the 1900s.
  std::string last_date_ = "000000";
  bool last_of_2000s_ = false;
};

bool same_lists(const TransactionLists& a, const TransactionLists& b) {
  const auto bits = [](double x) { return std::bit_cast<std::uint64_t>(x); };
  const auto same = [&](const auto& x, const auto& y) {
    return x.date == y.date && bits(x.amount) == bits(y.amount) && bits(x.price) == bits(y.price) &&
           bits(x.shares) == bits(y.shares);
  };
  return std::equal(a.purchases.begin(), a.purchases.end(), b.purchases.begin(), b.purchases.end(),
                    same) &&
         std::equal(a.liquidations.begin(), a.liquidations.end(), b.liquidations.begin(),
                    b.liquidations.end(), same);
}

// The reader's rules, line by line, against the model's, with the same fault decisions.
void check_reading_rules(const std::vector<ModelLine>& lines, std::string_view decisions) {
  struct Cancel {};
  TransactionLists lists;
  std::vector<std::string> faults;
  TransactionReading reading(
      lists, dialogue_list_limits, [&](std::string_view, std::string_view message) {
        const std::size_t k = faults.size();
        faults.emplace_back(message);
        if (k < decisions.size() && (decisions[k] == 'C' || decisions[k] == 'c')) throw Cancel{};
      });
  ReadingModel model(decisions);
  for (const ModelLine& line : lines) {
    if (is_too_long(line)) return;
    std::optional<ModelOutcome> expected;
    std::optional<int> expected_failure;
    try {
      expected = model.take(line.text);
    } catch (const RunFailure& failure) {
      expected_failure = failure.number();
    }
    std::optional<ModelOutcome> outcome;
    std::optional<int> failure_number;
    try {
      switch (reading.take_line(line.text)) {
        case LineOutcome::short_line:
        case LineOutcome::no_value:
          outcome = ModelOutcome::skipped;
          break;
        case LineOutcome::purchase:
          outcome = ModelOutcome::purchase;
          break;
        case LineOutcome::liquidation:
          outcome = ModelOutcome::liquidation;
          break;
        case LineOutcome::dropped:
          outcome = ModelOutcome::dropped;
          break;
        case LineOutcome::too_many_purchases:
        case LineOutcome::too_many_liquidations:
          outcome = ModelOutcome::too_many;
          break;
      }
    } catch (const Cancel&) {
      outcome = ModelOutcome::cancelled;
    } catch (const RunFailure& failure) {
      failure_number = failure.number();
    }
    check(outcome == expected && failure_number == expected_failure,
          "each line goes where the reading rules send it");
    check(faults == model.faults, "each fault is the one the reading rules name");
    check(same_lists(lists, model.lists), "the lists hold what the reading rules store");
    if (!outcome || *outcome == ModelOutcome::cancelled || *outcome == ModelOutcome::too_many) {
      return;
    }
  }
}

bool same_row(const GainRow& a, const GainRow& b) {
  const auto bits = [](double x) { return std::bit_cast<std::uint64_t>(x); };
  return a.bought == b.bought && a.sold == b.sold && bits(a.shares) == bits(b.shares) &&
         bits(a.sales_amount) == bits(b.sales_amount) &&
         bits(a.purchase_amount) == bits(b.purchase_amount) && bits(a.gain) == bits(b.gain);
}

bool starts_with_rows(const TermTable& table, const TermTable& prefix) {
  if (prefix.rows.size() > table.rows.size()) return false;
  for (std::size_t i = 0; i < prefix.rows.size(); ++i) {
    if (!same_row(table.rows[i], prefix.rows[i])) return false;
  }
  return true;
}

// Matching all the sales, and matching the first k of them for each k: the rows of the first
// k - 1 sales come first, the rows that sale k adds are its pieces, and sale k is named as
// uncovered when its pieces leave shares of it out.
void check_matching(const TransactionLists& read) {
  TransactionLists lists = read;
  TermTable short_term, long_term;
  std::vector<UncoveredSale> uncovered;
  try {
    uncovered = match_lots(lists, short_term, long_term);
  } catch (const RunFailure& failure) {
    check(failure.number() == static_cast<int>(FailureNumber::overflow),
          "matching fails only with Overflow");
    return;
  }
  const std::size_t rows = short_term.rows.size() + long_term.rows.size();
  check(rows <= read.purchases.size() + read.liquidations.size(),
        "each piece uses up a purchase or covers a sale");
  for (const TermTable* table : {&short_term, &long_term}) {
    for (const GainRow& row : table->rows) {
      check(std::bit_cast<std::uint64_t>(row.gain) ==
                std::bit_cast<std::uint64_t>(row.sales_amount - row.purchase_amount),
            "every gain is the sales amount minus the purchase amount of its row");
      check(row.shares > 0.0, "every piece holds shares");
    }
  }

  std::size_t short_seen = 0;
  std::size_t long_seen = 0;
  std::size_t uncovered_seen = 0;
  for (std::size_t k = 1; k <= read.liquidations.size(); ++k) {
    TransactionLists prefix{
        read.purchases,
        {read.liquidations.begin(), read.liquidations.begin() + static_cast<long>(k)}};
    TermTable short_prefix, long_prefix;
    const std::vector<UncoveredSale> uncovered_prefix =
        match_lots(prefix, short_prefix, long_prefix);
    check(starts_with_rows(short_term, short_prefix) && starts_with_rows(long_term, long_prefix),
          "the rows of the earlier sales do not depend on the later ones");
    check(short_prefix.rows.size() >= short_seen && long_prefix.rows.size() >= long_seen,
          "a sale takes nothing from the rows before it");

    const Liquidation& sale = read.liquidations[k - 1];
    double pieces = 0.0;
    const auto take_pieces = [&](const TermTable& table, std::size_t from) {
      for (std::size_t i = from; i < table.rows.size(); ++i) {
        const GainRow& row = table.rows[i];
        check(row.sold == sale.date, "a piece carries the date of its sale");
        check(row.shares <= sale.shares, "a piece holds no more shares than the sale");
        pieces += row.shares;
      }
    };
    take_pieces(short_prefix, short_seen);
    take_pieces(long_prefix, long_seen);
    // The remaining shares are each rounded once as pieces come off; the pieces may exceed
    // the sale by those roundings alone.
    check(pieces <= sale.shares * (1 + 0x1p-40), "the pieces never hold more shares than sold");
    check(
        uncovered_prefix.size() == uncovered_seen || uncovered_prefix.size() == uncovered_seen + 1,
        "a sale is named at most once, after the sales before it");
    const double left_out = sale.shares - pieces;
    if (uncovered_prefix.size() > uncovered_seen) {
      const UncoveredSale& named = uncovered_prefix.back();
      check(named.sold == sale.date, "an uncovered sale is named by its date");
      check(std::fabs(named.shares - left_out) <= sale.shares * 0x1p-40,
            "an uncovered sale names the shares its pieces leave out");
    } else {
      check(left_out < share_threshold + sale.shares * 0x1p-40,
            "a sale whose pieces leave shares out is named");
    }
    short_seen = short_prefix.rows.size();
    long_seen = long_prefix.rows.size();
    uncovered_seen = uncovered_prefix.size();
  }
  check(short_seen == short_term.rows.size() && long_seen == long_term.rows.size(),
        "every row belongs to a sale");
  check(uncovered.size() == uncovered_seen, "every uncovered sale is named");
}

}  // namespace

void fuzz_one_input(FuzzInput& input) {
  const int record_length = record_lengths[input.choice(record_lengths.size())];
  const std::uint8_t flags = input.byte();
  const bool input_is_terminal = (flags & 1) != 0;
  const bool output_is_terminal = (flags & 2) != 0;
  const bool host_device = (flags & 4) != 0;
  const std::string_view script = input.text();
  const std::string contents(input.rest());

  testing::FakeClock clock;
  AnsweringTerminal terminal(input_is_terminal, output_is_terminal);
  terminal.link_clock(clock);
  testing::FakeSpeaker speaker;
  testing::FakeFileSystem files;
  testing::FakePrinters printers;
  if (host_device) {
    files.add_device("/home/user/trades.txt", contents);
  } else {
    files.add_file("/home/user/trades.txt", contents);
  }
  Console console(terminal, clock, speaker);
  ChannelTable channels(console, files, printers);
  type_script(script, terminal, {.end_of_input_allowed = false});

  const std::vector<ModelLine> lines = model_lines(contents, !host_device);
  channels.open_channel("trades.txt", model_channel, ChannelMode::input, record_length);
  check_lines(channels, lines);
  channels.close_channel(model_channel);

  bool overlong = false;
  std::size_t long_enough = 0;
  for (const ModelLine& line : lines) {
    if (is_too_long(line)) {
      overlong = true;
      break;
    }
    if (line.text.size() >= 60) ++long_enough;
  }

  channels.open_channel("trades.txt", transaction_channel, ChannelMode::input, record_length);
  TransactionLists lists;
  bool read_to_end = false;
  try {
    DialogueAnswers answers(console, channels);
    TransactionFileReading reading(lists, answers, dialogue_list_limits);
    channels.read_lines(transaction_channel, reading);
    read_to_end = true;
  } catch (const ProgramEnd& end) {
    check((end.exit_status == 0 && end.reason.empty()) ||  // a break during an answer
              (end.exit_status == cancelled_status && !end.reason.empty()) ||
              (end.exit_status == too_many_purchases_status &&
               end.reason == "Too many purchases, program maximum is 100") ||
              (end.exit_status == too_many_liquidations_status &&
               end.reason == "Too many liquidations, program maximum is 100"),
          "a break ends with 0, Cancel and the list limits with their own statuses and messages");
  } catch (const RunFailure& failure) {
    const int number = failure.number();
    check(number == static_cast<int>(FailureNumber::overflow) ||
              number == static_cast<int>(FailureNumber::type_mismatch) ||
              (overlong && number == static_cast<int>(FailureNumber::illegal_function_call)),
          "reading fails only with Overflow, Type mismatch or, at an overlong line, Illegal "
          "function call");
  }
  if (read_to_end) {
    check(!overlong, "an overlong line does not pass");
    check(channels.channel_at_end(transaction_channel), "reading goes to the end of the file");
  }
  check_lists(lists, long_enough);
  check_reading_rules(lines, script);
  channels.close_all_channels();
  check(files.open_handles() == 0, "closing every channel releases every handle");

  check_matching(lists);
}

}  // namespace lotwright::fuzzing
