// What the engine's tests share: transaction lines built in their fixed columns, the bits
// of a double for exact comparison, and a console on a fake terminal, with channels on an
// in-memory file system, whose screen model the tests read back row by row.
#pragma once

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/transaction_dialogue.h"
#include "fakes/fake_channels.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_speaker.h"
#include "fakes/fake_terminal.h"
#include "support/console/console.h"

namespace lotwright::testing {

inline std::uint64_t bits(double x) {
  return std::bit_cast<std::uint64_t>(x);
}

// A 60-character transaction line: each field placed in its columns, the description
// left-aligned and the numbers right-aligned, as a user writes them.
inline std::string transaction_text(std::string_view date, std::string_view description,
                                    std::string_view amount, std::string_view price,
                                    std::string_view shares) {
  const auto left = [](std::string_view text, std::size_t width) {
    std::string field(text.substr(0, width));
    field.resize(width, ' ');
    return field;
  };
  const auto right = [](std::string_view text, std::size_t width) {
    text = text.substr(0, width);
    return std::string(width - text.size(), ' ') + std::string(text);
  };
  return left(date, 6) + " " + left(description, 21) + " " + right(amount, 10) + " " +
         right(price, 10) + " " + right(shares, 9);
}

// A trade line from its numbers: the amount to the cent, the price and the shares to the
// thousandth, and a sale's amount and shares negative, as a random file writes them.
inline std::string trade_text(std::string_view date, bool sale, double amount, double price,
                              double shares) {
  char amount_text[32];
  char price_text[32];
  char shares_text[32];
  std::snprintf(amount_text, sizeof amount_text, "%.2f", sale ? -amount : amount);
  std::snprintf(price_text, sizeof price_text, "%.3f", price);
  std::snprintf(shares_text, sizeof shares_text, "%.3f", sale ? -shares : shares);
  return transaction_text(date, sale ? "SOLD" : "BOUGHT", amount_text, price_text, shares_text);
}

// A console on a fake terminal at 80x25 (a FakeTerminal, or a terminal derived from it that
// records more), with a clock and a speaker that record.
template <class TerminalType>
struct ConsoleOn {
  ConsoleOn() { terminal.link_clock(clock); }

  // Row 1 to 25 of the screen model, all 80 cells.
  std::string row(int number) const {
    const auto& cells = console.screen().cells[static_cast<std::size_t>(number - 1)];
    return std::string(cells.begin(), cells.end());
  }
  // The same, with the trailing blanks removed.
  std::string row_text(int number) const {
    std::string text = row(number);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }

  FakeClock clock;
  FakeSpeaker speaker;
  TerminalType terminal;
  Console console{terminal, clock, speaker};
};

using ConsoleRig = ConsoleOn<FakeTerminal>;

// A console with a channel table on an in-memory file system, for reading a transaction
// file from its channel.
struct ReadingRig : ConsoleRig, FakeChannels {
  ReadingRig() : FakeChannels(console) {}

  // Opens a file of these bytes on the transaction channel.
  void open_transactions(std::string contents) {
    files.add_file("/home/user/trades.txt", std::move(contents));
    channels.open_channel("trades.txt", transaction_channel, ChannelMode::input);
  }
};

// 80 cells: the text followed by blanks.
inline std::string screen_row(std::string_view text) {
  std::string row(text);
  row.resize(80, ' ');
  return row;
}

}  // namespace lotwright::testing
