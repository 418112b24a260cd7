/*
 * Tells what kind of row an action's text names by holding it against known phrases. The
 * constructor sorts the built-in entries into buckets by first letter; a lookup trims the action,
 * tries the added words and, only when none of them fits, the one bucket its first letter selects.
 * Both passes use the same search, which measures how far each entry reaches into the action and
 * keeps the longest. The built-in entries yield neither trade nor fee, so those kinds can come
 * only from added words.
 */
#include "import/action_words.h"

#include <utility>

#include "import/field_text.h"

namespace lotwright::importer {
namespace {

using enum ActionKind;

// The table: the words brokers' exports write for each kind of row.
constexpr std::pair<std::string_view, ActionKind> table_words[] = {
    // Purchases.
    {"buy", purchase},
    {"bought", purchase},
    {"purchase", purchase},
    {"you bought", purchase},
    {"market buy", purchase},
    {"limit buy", purchase},
    {"stop buy", purchase},
    {"stop limit buy", purchase},
    {"buy trade", purchase},
    {"reinvest shares", purchase},
    {"koop", purchase},
    {"aankoop", purchase},
    {"kauf", purchase},
    {"achat", purchase},
    {"compra", purchase},
    {"köp", purchase},
    // Sales.
    {"sell", sale},
    {"sold", sale},
    {"sale", sale},
    {"you sold", sale},
    {"market sell", sale},
    {"limit sell", sale},
    {"stop sell", sale},
    {"stop limit sell", sale},
    {"sell trade", sale},
    {"verkoop", sale},
    {"verkauf", sale},
    {"vente", sale},
    {"venta", sale},
    {"venda", sale},
    {"sälj", sale},
    // Splits.
    {"split", split},
    {"stock split", split},
    {"forward split", split},
    {"share split", split},
    {"reverse split", reverse_split},
    {"reverse stock split", reverse_split},
    {"stock split close", split_close},
    {"stock split open", split_open},
    // Reinvested dividends: purchases when they give shares.
    {"reinvestment", reinvest},
    {"dividend reinvestment", reinvest},
    {"reinvested dividend", reinvest},
    // Short sales and their covers.
    {"sell short", short_trade},
    {"short sell", short_trade},
    {"short sale", short_trade},
    {"sold short", short_trade},
    {"buy to cover", short_trade},
    {"bought to cover", short_trade},
    {"buy cover", short_trade},
    // Options, which are not trades of the security.
    {"buy to open", not_a_trade},
    {"buy to close", not_a_trade},
    {"sell to open", not_a_trade},
    {"sell to close", not_a_trade},
    {"bought to open", not_a_trade},
    {"bought to close", not_a_trade},
    {"sold to open", not_a_trade},
    {"sold to close", not_a_trade},
    {"bto", not_a_trade},
    {"btc", not_a_trade},
    {"sto", not_a_trade},
    {"stc", not_a_trade},
    {"you bought opening transaction", not_a_trade},
    {"you bought closing transaction", not_a_trade},
    {"you sold opening transaction", not_a_trade},
    {"you sold closing transaction", not_a_trade},
    {"option expiration", not_a_trade},
    {"expired", not_a_trade},
    // Income.
    {"dividend", not_a_trade},
    {"dividends", not_a_trade},
    {"cash dividend", not_a_trade},
    {"qualified dividend", not_a_trade},
    {"qual div reinvest", not_a_trade},
    {"non-qualified div", not_a_trade},
    {"special non qual div", not_a_trade},
    {"special qual div", not_a_trade},
    {"reinvest dividend", not_a_trade},
    {"pr yr div reinvest", not_a_trade},
    {"pr yr cash div", not_a_trade},
    {"long term cap gain", not_a_trade},
    {"short term cap gain", not_a_trade},
    {"cap gain", not_a_trade},
    {"capital gain", not_a_trade},
    {"dividend received", not_a_trade},
    {"cdiv", not_a_trade},
    {"interest", not_a_trade},
    {"credit interest", not_a_trade},
    {"bank interest", not_a_trade},
    {"margin interest", not_a_trade},
    {"interest payment", not_a_trade},
    {"interest income", not_a_trade},
    {"int", not_a_trade},
    {"utdelning", not_a_trade},
    {"ränta", not_a_trade},
    // Fees and taxes alone.
    {"fee", not_a_trade},
    {"fees", not_a_trade},
    {"advisor fee", not_a_trade},
    {"advisory fee", not_a_trade},
    {"adr mgmt fee", not_a_trade},
    {"custody fee", not_a_trade},
    {"custody fees", not_a_trade},
    {"subscription fee", not_a_trade},
    {"foreign tax paid", not_a_trade},
    {"foreign tax", not_a_trade},
    {"withholding tax", not_a_trade},
    {"tax", not_a_trade},
    {"nrat", not_a_trade},
    // Money in and out, transfers and sweeps.
    {"deposit", not_a_trade},
    {"withdrawal", not_a_trade},
    {"withdraw", not_a_trade},
    {"top up", not_a_trade},
    {"cash top-up", not_a_trade},
    {"cash withdrawal", not_a_trade},
    {"transfer", not_a_trade},
    {"internal transfer", not_a_trade},
    {"moneylink transfer", not_a_trade},
    {"wire sent", not_a_trade},
    {"wire received", not_a_trade},
    {"wire funds", not_a_trade},
    {"funds received", not_a_trade},
    {"electronic funds transfer", not_a_trade},
    {"journal", not_a_trade},
    {"journaled shares", not_a_trade},
    {"journaled cash", not_a_trade},
    {"sweep in", not_a_trade},
    {"sweep out", not_a_trade},
    {"cash sweep", not_a_trade},
    {"currency conversion", not_a_trade},
    {"insättning", not_a_trade},
    {"uttag", not_a_trade},
    {"storting", not_a_trade},
    {"onttrekking", not_a_trade},
};

// Bytes from 0x80 up count as part of a word, so the ö of "köp", two bytes in UTF-8, is not taken
// for a word's end. Without the cast, a signed char would be negative there and never reach 0x80.
bool is_word_character(char c) {
  const auto code = static_cast<unsigned char>(c);
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || code >= 0x80;
}

// Blanks, underscores and hyphens part the words of a phrase alike ("Buy-to-Cover").
bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '_' || c == '-';
}

// How much of `action` the entry `words` matches from its start, the blanks above alike
// and runs of them one, a # as one or more digits; nothing when it does not, or when the match
// ends inside a word of the action.
std::optional<std::size_t> matched_length(std::string_view action, std::string_view words) {
  // a walks the action and w the entry; the entry has to be used up, the action need not be.
  // "Buy-to-Cover" held against "buy to cover" ends with a at 12, against "buy" with a at 3.
  std::size_t a = 0;
  std::size_t w = 0;
  while (w < words.size()) {
    if (words[w] == '#') {
      // The # takes the whole run of digits and gives none back, so a digit right after it in an
      // entry could never match. "B#" takes all 7 characters of "B123456" and refuses a bare "B".
      const std::size_t start = a;
      while (a < action.size() && action[a] >= '0' && action[a] <= '9') ++a;
      if (a == start) return std::nullopt;
      ++w;
      continue;
    }
    if (is_blank(words[w])) {
      // At least one blank has to stand in the action too: "buytocover" does not match "buy to
      // cover".
      if (a >= action.size() || !is_blank(action[a])) return std::nullopt;
      while (a < action.size() && is_blank(action[a])) ++a;
      while (w < words.size() && is_blank(words[w])) ++w;
      continue;
    }
    if (a >= action.size() || lower_ascii(action[a]) != lower_ascii(words[w])) return std::nullopt;
    ++a;
    ++w;
  }
  // Word characters on both sides of the end mean that the match stopped inside a word: "buy" is
  // refused for "buying", where y and i meet, but accepted for "buy - market". The test of a > 0
  // keeps action[a - 1] in range.
  if (a > 0 && a < action.size() && is_word_character(action[a]) &&
      is_word_character(action[a - 1])) {
    return std::nullopt;
  }
  return a;
}

template <typename Words>
std::optional<ActionMatch> longest_match(std::string_view action, const Words& words) {
  // The action must not be empty, since its first character is read at once; match sees to that.
  std::optional<ActionMatch> best;
  const char first = lower_ascii(action.front());
  for (const auto& [entry, kind] : words) {
    // Most entries part at the first letter; a # (digits) does not.
    if (entry.empty() || (entry.front() != '#' && lower_ascii(entry.front()) != first)) continue;
    const auto length = matched_length(action, entry);
    // Only a strictly longer match replaces the best so far, so of two entries that match the same
    // length the earlier one wins.
    if (length && (!best || *length > best->length)) best = ActionMatch{kind, *length};
  }
  return best;
}

}  // namespace

ActionTable::ActionTable(std::vector<ActionWord> added) : added_(std::move(added)) {
  for (const auto& [words, kind] : table_words) {
    // The buckets hold views of the literals in table_words, which last as long as the program.
    // The cast keeps the index within 0 to 255 where char is signed. An entry that began with #
    // would land in a bucket where an action starting with a digit never looks, so such entries
    // belong among the added words.
    by_first_[static_cast<unsigned char>(lower_ascii(words.front()))].emplace_back(words, kind);
  }
}

std::optional<ActionMatch> ActionTable::match(std::string_view action) const {
  action = trimmed(action);
  if (action.empty()) return std::nullopt;
  // An added word wins even over a longer entry of the table: with "buy" added as a purchase, "Buy
  // to open" is a purchase of length 3. The length counts from the start of the trimmed text.
  if (auto match = longest_match(action, added_)) return match;
  return longest_match(action, by_first_[static_cast<unsigned char>(lower_ascii(action.front()))]);
}

// The two halves of a split share the name of a whole one. There is no default label, so that a
// compiler can warn of a kind without a case; not_a_trade leaves the switch for the last return.
std::string_view kind_name(ActionKind kind) {
  switch (kind) {
    case purchase:
      return "purchase";
    case sale:
      return "sale";
    case split:
    case split_close:
    case split_open:
      return "split";
    case reverse_split:
      return "reverse split";
    case trade:
      return "trade";
    case reinvest:
      return "reinvestment";
    case fee:
      return "fee";
    case short_trade:
      return "short sale";
    case not_a_trade:
      break;
  }
  return "no trade";
}

}  // namespace lotwright::importer
