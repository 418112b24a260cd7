/*
 * Finds the column for each role in a header row. A role's number is its index in the tables of
 * names and options here and in the arrays of ColumnNames and ExportColumns, so a change to the
 * order of ColumnRole must be carried into both tables. match_header searches the fields once per
 * role and gathers what is missing or doubled instead of stopping at the first trouble.
 */
#include "import/export_columns.h"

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
  // Rests on the order of the enumeration: a role inserted before amount becomes required.
  return role <= ColumnRole::amount;
}

ColumnNames::ColumnNames() {
  for (std::size_t role = 0; role < column_role_count; ++role) {
    accepted[role] = {std::string(role_names[role])};
  }
  of(ColumnRole::shares).push_back("quantity");
}

HeaderMatch match_header(const std::vector<std::string>& fields, const ColumnNames& names) {
  HeaderMatch match;
  match.columns.field_count = fields.size();
  for (std::size_t r = 0; r < column_role_count; ++r) {
    const auto role = static_cast<ColumnRole>(r);
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (!answers_to(names.of(role), fields[i])) continue;
      auto& found = match.columns.index[r];
      // A second field for the same role is reported together with the first, and the search for
      // that role ends, so a role gives at most one such problem.
      if (found) {
        match.problems.push_back("the columns '" + std::string(trimmed(fields[*found])) +
                                 "' and '" + std::string(trimmed(fields[i])) +
                                 "' both answer to the " + std::string(role_name(role)) +
                                 " column; choose one with " + std::string(role_option(role)));
        break;
      }
      found = i;
    }
    if (is_required(role) && !match.columns.index[r]) match.missing.push_back(role);
  }
  return match;
}

}  // namespace lotwright::importer
