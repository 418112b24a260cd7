// What a row's action says it is, from the words brokers write: phrases and codes ("YOU
// BOUGHT", "Market buy", "BUY - MARKET", "Reinvest Shares", "Cash Dividend", "BTO"), in any
// letter case, blanks, underscores and hyphens alike. An action matches a table entry that is the
// whole of it, or that begins it and ends at a word's end ("YOU BOUGHT APPLE INC (AAPL)"
// is "you bought"); the longest entry wins, so "buy to open" (an option) is not "buy". A #
// in an entry stands for digits ("B#" reads the reference B123456). Words added by a layout
// or the command line come before the table's own.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lotwright::importer {

enum class ActionKind {
  purchase,
  sale,
  split,          // its shares or ratio restate the trades before it
  reverse_split,  // a split that takes shares
  split_close,    // the old shares a split takes, as a row of its own ("Stock split close")
  split_open,     // the new shares it gives, as a row of its own ("Stock split open")
  trade,          // a purchase or a sale, as its signs tell
  reinvest,       // a purchase when it gives shares (a dividend reinvested), else no trade
  fee,            // the commission of the trade beside it, as a row of its own
  short_trade,    // a short sale or its cover: refused, since sales match shares held
  not_a_trade,    // a dividend, interest, a fee alone, a transfer, an option: skipped, counted
};

struct ActionWord {
  std::string words;
  ActionKind kind;
};

struct ActionMatch {
  ActionKind kind;
  std::size_t length;  // of the action's text that the entry matched, as it is written
};

class ActionTable {
 public:
  // The table's own words, and those added before them.
  explicit ActionTable(std::vector<ActionWord> added = {});

  std::optional<ActionMatch> match(std::string_view action) const;

 private:
  std::vector<ActionWord> added_;
  // The table's entries by the small letter they begin with, so that an action is held
  // against the few that could fit.
  std::array<std::vector<std::pair<std::string_view, ActionKind>>, 256> by_first_;
};

// "purchase", "sale", "split", ...: how messages name a kind.
std::string_view kind_name(ActionKind kind);

}  // namespace lotwright::importer
