#include "import/export_columns.h"

#include <initializer_list>

#include "import/field_text.h"

namespace lotwright::importer {
namespace {

constexpr std::array<std::string_view, column_role_count> role_names{
    "date", "shares", "price", "amount", "action", "symbol", "description", "ratio"};
constexpr std::array<std::string_view, column_role_count> role_options{
    "--date",   "--shares",        "--price",       "--amount",
    "--action", "--symbol-column", "--description", "--ratio"};

bool answers_to(const std::vector<std::string>& names, std::string_view field) {
  for (const std::string& name : names) {
    if (same_words(name, field)) return true;
  }
  return false;
}

}  // namespace

std::string_view role_name(ColumnRole role) {
  return role_names[static_cast<std::size_t>(role)];
}

std::string_view role_option(ColumnRole role) {
  return role_options[static_cast<std::size_t>(role)];
}

bool is_required(ColumnRole role) {
  return role <= ColumnRole::amount;
}

ColumnNames::ColumnNames() {
  for (std::size_t role = 0; role < column_role_count; ++role) {
    accepted[role] = {std::string(role_names[role])};
  }
  const auto add = [&](ColumnRole role, std::initializer_list<const char*> names) {
    for (const char* name : names) of(role).emplace_back(name);
  };
  add(ColumnRole::date, {"trade date", "run date", "activity date", "tradedate", "date/time",
                         "transaction date", "time"});
  add(ColumnRole::shares, {"quantity", "qty", "units", "no. of shares"});
  add(ColumnRole::price, {"share price", "price ($)", "t. price", "tradeprice", "price / share",
                          "unit price", "unit cost (p)"});
  add(ColumnRole::amount,
      {"amount ($)", "net amount", "netcash", "total", "proceeds", "value", "net cash"});
  add(ColumnRole::action,
      {"side", "type", "transaction type", "activity", "trans code", "buy/sell"});
}

HeaderMatch match_header(const std::vector<std::string>& fields, const ColumnNames& names) {
  HeaderMatch match;
  match.columns.field_count = fields.size();
  for (std::size_t r = 0; r < column_role_count; ++r) {
    const auto role = static_cast<ColumnRole>(r);
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (!answers_to(names.of(role), fields[i])) continue;
      auto& found = match.columns.index[r];
      if (found) {
        match.problems.push_back("the columns '" + std::string(trimmed(fields[*found])) +
                                 "' and '" + std::string(trimmed(fields[i])) +
                                 "' both answer to the " + std::string(role_name(role)) +
                                 " column; choose one with " + std::string(role_option(role)));
        break;
      }
      found = i;
    }
    if (match.columns.index[r]) continue;
    if (is_required(role)) {
      match.missing.push_back(role);
    } else if (names.is_given(role)) {
      match.unnamed.push_back(role);
    }
  }
  return match;
}

}  // namespace lotwright::importer
