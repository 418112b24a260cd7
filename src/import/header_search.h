// The header row of an export and its separator. An export names its columns in one row,
// which may have titles, an account's name or a whole other table (holdings, a summary)
// above it; its fields are separated by commas, semicolons or tabs. The header is the first
// row that a known layout recognises, every column the layout names being in it; failing
// that, the first row that names a date, shares and an amount column by the default names.
// Of the separators, the one that finds a header soonest is the export's.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "import/csv_records.h"
#include "import/export_columns.h"

namespace lotwright::importer {

inline constexpr std::array<char, 3> export_separators{',', ';', '\t'};

struct FoundHeader {
  char separator = ',';
  std::size_t line = 0;
  std::vector<std::string> fields;
  std::optional<std::size_t> layout;  // which of the layouts recognised it; none: the defaults
};

// No header: the row that comes closest to one by the default names, for the message.
struct ClosestRow {
  std::size_t line = 0;
  std::vector<std::string> fields;
  std::vector<ColumnRole> missing;
};

struct HeaderSearch {
  std::optional<FoundHeader> header;
  std::optional<ClosestRow> closest;
  std::optional<CsvFault> fault;  // the quoting fault that ended the search, with no header
};

// The header of `text`, by the names of the layouts given, and by `defaults` failing them.
HeaderSearch find_header(std::string_view text, std::span<const ColumnNames> layouts,
                         const ColumnNames& defaults);

}  // namespace lotwright::importer
