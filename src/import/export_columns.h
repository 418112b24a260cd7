// The columns of an export, found by the names its header row gives them: each column the
// conversion reads has a role and the names it answers to, compared without regard to
// letter case and to blanks around them. The names are the defaults below, those brokers
// give each role, unless a layout or an option gives a role names of its own; a named
// column must then be in the header. The action and the fees may stand in several columns.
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
  time,
  shares,
  price,
  amount,
  action,
  symbol,
  isin,
  description,
  ratio,
  fees,
  price_currency,
  amount_currency,
  exchange_rate,
  marker,  // a column a layout's header has, which nothing reads: --header-has
};
inline constexpr std::size_t column_role_count = 15;

// "date", "shares", ...: how messages name the role.
std::string_view role_name(ColumnRole role);
// The option that names the role's column: "--date", "--shares", ..., "--symbol-column".
std::string_view role_option(ColumnRole role);
// Date, shares and amount; the others may be missing (without a price column the price is
// the amount over the shares, without an amount column the amount the price times the shares).
bool is_required(ColumnRole role);
// The action, the fees and the markers: each name given is a column of its own.
bool takes_several_columns(ColumnRole role);

// The header names each role answers to.
struct ColumnNames {
  // The default names.
  ColumnNames();
  // No name for any role: those of a layout, which names each column it reads.
  static ColumnNames none();

  std::array<std::vector<std::string>, column_role_count> accepted;
  std::array<bool, column_role_count> given{};  // named by an option or a layout

  std::vector<std::string>& of(ColumnRole role) { return accepted[static_cast<std::size_t>(role)]; }
  const std::vector<std::string>& of(ColumnRole role) const {
    return accepted[static_cast<std::size_t>(role)];
  }
  // The role answers to `name` alone, or, for a role of several columns, to it as well.
  void give(ColumnRole role, std::string name);
  bool is_given(ColumnRole role) const { return given[static_cast<std::size_t>(role)]; }
};

// Where each role's columns stand in a record, counted from 0, and how many fields the header
// has.
struct ExportColumns {
  std::array<std::vector<std::size_t>, column_role_count> index;
  std::size_t field_count = 0;
  std::optional<std::size_t> of(ColumnRole role) const {
    const auto& columns = index[static_cast<std::size_t>(role)];
    if (columns.empty()) return std::nullopt;
    return columns.front();
  }
  const std::vector<std::size_t>& all_of(ColumnRole role) const {
    return index[static_cast<std::size_t>(role)];
  }
};

struct HeaderMatch {
  ExportColumns columns;
  std::vector<ColumnRole> missing;  // required roles that no field names
  struct Unnamed {
    ColumnRole role;
    std::string name;
  };
  std::vector<Unnamed> unnamed;       // names given to a role that no field has
  std::vector<std::string> problems;  // roles that two fields answer to
  std::size_t named = 0;              // the columns found by the names given
};

// The record's fields read as a header row.
HeaderMatch match_header(const std::vector<std::string_view>& fields, const ColumnNames& names);

}  // namespace lotwright::importer
