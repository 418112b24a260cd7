/*
 * Matches the fields of a header row with the names each role accepts, and gathers both the
 * columns found and what the row lacks. A ColumnNames starts from the defaults or from nothing,
 * and give then puts names in and marks the role as given. That mark decides how match_header
 * treats the role: given names must each be present, while other roles take the one field that
 * answers. Faults are collected rather than ending the match, so a caller gets them together for a
 * row.
 */
#include "import/export_columns.h"

#include <initializer_list>

#include "import/field_text.h"
#include "import/shown_field.h"

namespace lotwright::importer {
namespace {

// Indexed by the value of ColumnRole, as is role_options below, so both must keep the enum's
// order. Too few entries would still compile and leave the last roles with empty texts.
constexpr std::array<std::string_view, column_role_count> role_names{
    "date",  "time",        "shares", "price", "amount",         "action",          "symbol",
    "isin",  "description", "ratio",  "fees",  "price currency", "amount currency", "exchange rate",
    "marker"};
constexpr std::array<std::string_view, column_role_count> role_options{"--date",
                                                                       "--time",
                                                                       "--shares",
                                                                       "--price",
                                                                       "--amount",
                                                                       "--action",
                                                                       "--symbol-column",
                                                                       "--isin",
                                                                       "--description",
                                                                       "--ratio",
                                                                       "--fees",
                                                                       "--price-currency",
                                                                       "--amount-currency",
                                                                       "--exchange-rate",
                                                                       "--header-has"};

std::optional<std::size_t> column_named(const std::vector<std::string_view>& fields,
                                        std::string_view name) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // The leftmost field wins when a header repeats a name that was given.
    if (same_words(name, fields[i])) return i;
  }
  return std::nullopt;
}

}  // namespace

std::string_view role_name(ColumnRole role) {
  return role_names[static_cast<std::size_t>(role)];
}

std::string_view role_option(ColumnRole role) {
  return role_options[static_cast<std::size_t>(role)];
}

bool is_required(ColumnRole role) {
  return role == ColumnRole::date || role == ColumnRole::shares || role == ColumnRole::amount;
}

bool takes_several_columns(ColumnRole role) {
  return role == ColumnRole::action || role == ColumnRole::fees || role == ColumnRole::marker;
}

// Roles without a line here, such as time, fees and exchange rate, answer to nothing until give
// names them, so their columns are not picked up by default.
ColumnNames::ColumnNames() {
  const auto add = [&](ColumnRole role, std::initializer_list<const char*> names) {
    for (const char* name : names) of(role).emplace_back(name);
  };
  add(ColumnRole::date, {"date", "trade date", "run date", "activity date", "tradedate",
                         "date/time", "transaction date", "time"});
  add(ColumnRole::shares, {"shares", "quantity", "qty", "units", "no. of shares"});
  add(ColumnRole::price, {"price", "share price", "price ($)", "t. price", "tradeprice",
                          "price / share", "unit price", "unit cost (p)"});
  add(ColumnRole::amount,
      {"amount", "amount ($)", "net amount", "netcash", "total", "proceeds", "value", "net cash"});
  add(ColumnRole::action,
      {"action", "side", "type", "transaction type", "activity", "trans code", "buy/sell"});
  add(ColumnRole::symbol, {"symbol", "ticker"});
  add(ColumnRole::isin, {"isin"});
  add(ColumnRole::description, {"description"});
  add(ColumnRole::ratio, {"ratio"});
}

ColumnNames ColumnNames::none() {
  ColumnNames names;
  // Only the names are cleared: given stays false, so a required role that is never named is still
  // reported as missing.
  for (auto& role : names.accepted) role.clear();
  return names;
}

void ColumnNames::give(ColumnRole role, std::string name) {
  auto& names = of(role);
  // The first name given displaces the defaults. After that a second fees name joins the first,
  // while a second price name replaces it. The mark is set only after this test, or the defaults
  // would stay beside the first name of a role of several columns.
  if (!is_given(role) || !takes_several_columns(role)) names.clear();
  names.push_back(std::move(name));
  given[static_cast<std::size_t>(role)] = true;
}

// Roles are matched independently, so one field may serve two: a "time" column answers to the date
// by default, and also to the time role once that is given the name.
HeaderMatch match_header(const std::vector<std::string_view>& fields, const ColumnNames& names) {
  HeaderMatch match;
  match.columns.field_count = fields.size();
  for (std::size_t r = 0; r < column_role_count; ++r) {
    const auto role = static_cast<ColumnRole>(r);
    auto& found = match.columns.index[r];
    if (names.is_given(role)) {
      // Each name given is a column the header must have.
      for (const std::string& name : names.of(role)) {
        const auto column = column_named(fields, name);
        if (!column) {
          match.unnamed.push_back({role, name});
          continue;
        }
        found.push_back(*column);
        ++match.named;
      }
    } else {
      // Fields form the outer loop so that a field counts once however many accepted names it
      // equals, and a second entry can only mean a second field.
      for (std::size_t i = 0; i < fields.size(); ++i) {
        bool answers = false;
        for (const std::string& name : names.of(role))
          answers = answers || same_words(name, fields[i]);
        if (!answers) continue;
        // With "amount" and "net amount" in one header the choice is left to the user. The first
        // column stays in the result, and the break keeps a third from adding another message.
        if (!found.empty()) {
          match.problems.push_back("the columns " + quoted_field(fields[found.front()]) + " and " +
                                   quoted_field(fields[i]) + " both answer to the " +
                                   std::string(role_name(role)) + " column; choose one with " +
                                   std::string(role_option(role)));
          break;
        }
        found.push_back(i);
      }
    }
    // A given name that was not found is already in unnamed, so the role is not reported a second
    // time here.
    if (is_required(role) && found.empty() && !names.is_given(role)) match.missing.push_back(role);
  }
  // With a price that a layout names, the amount may be missing: it is then the price times
  // the shares (the export's fees added by --fees).
  if (match.columns.of(ColumnRole::price) && names.is_given(ColumnRole::price)) {
    // Only the amount is excused, and a price column found by a default name does not excuse it.
    // An amount name that was given but not found stays in unnamed.
    std::erase(match.missing, ColumnRole::amount);
  }
  return match;
}

}  // namespace lotwright::importer
