// The columns of an export, found by the names its header row gives them: each column the
// conversion reads has a role and the names it answers to, compared without regard to
// letter case and to blanks around them. The names are the defaults below unless an option
// gives a role a name of its own.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lotwright::importer {

enum class ColumnRole : std::size_t {
  date,
  shares,
  price,
  amount,
  action,
  symbol,
  description,
  ratio,
};
inline constexpr std::size_t column_role_count = 8;

// "date", "shares", ...: how messages name the role.
std::string_view role_name(ColumnRole role);
// The option that names the role's column: "--date", "--shares", ..., "--symbol-column".
std::string_view role_option(ColumnRole role);
// Date, shares, price and amount; the others may be missing.
bool is_required(ColumnRole role);

// The header names each role answers to. By default the names brokers give it (the date: "Trade
// Date", "Run Date", "Date/Time", ...; the action: "Type", "Side", "Buy/Sell", ...); a role that
// an option names answers to that name alone, and its column must be in the header.
struct ColumnNames {
  ColumnNames();
  std::array<std::vector<std::string>, column_role_count> accepted;
  std::array<bool, column_role_count> given{};  // named by an option
  void give(ColumnRole role, std::string name) {
    of(role) = {std::move(name)};
    given[static_cast<std::size_t>(role)] = true;
  }
  bool is_given(ColumnRole role) const { return given[static_cast<std::size_t>(role)]; }
  std::vector<std::string>& of(ColumnRole role) { return accepted[static_cast<std::size_t>(role)]; }
  const std::vector<std::string>& of(ColumnRole role) const {
    return accepted[static_cast<std::size_t>(role)];
  }
};

// Where each role's column stands in a record, counted from 0, and how many fields the
// header has.
struct ExportColumns {
  std::array<std::optional<std::size_t>, column_role_count> index;
  std::size_t field_count = 0;
  std::optional<std::size_t> of(ColumnRole role) const {
    return index[static_cast<std::size_t>(role)];
  }
};

struct HeaderMatch {
  ExportColumns columns;
  std::vector<ColumnRole> missing;    // required roles that no field names
  std::vector<ColumnRole> unnamed;    // optional roles an option names that no field has
  std::vector<std::string> problems;  // roles that two fields answer to
};

// The record's fields read as a header row.
HeaderMatch match_header(const std::vector<std::string>& fields, const ColumnNames& names);

}  // namespace lotwright::importer
