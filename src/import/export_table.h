// The rows of an export's table of trades, below its header. A row belongs to the table when
// it holds a date where the header puts the date, whatever its width. A row is as wide as the
// header when it has as many fields, or more that are all empty. A row as wide without a date (a
// "Transactions Total" footer) is no row of trades; a row of another width without a date (a
// disclaimer, a later section's header) ends the table. A repeated header is passed over. A
// statement whose rows begin with their section's name and the kind of row ("Trades,Data,...")
// keeps the rows of the header's section, takes a later header of the section as the columns of the
// rows below it, and passes over its totals.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/csv_records.h"
#include "import/export_columns.h"
#include "import/header_search.h"

namespace lotwright::importer {

enum class RowPlace {
  trades,           // a row of the table
  no_date,          // as wide as the header, without a date
  summary,          // a statement's total or subtotal
  other_section,    // a row of another section of a statement
  repeated_header,  // the header again
  after_the_table,  // below the row that ended the table
};

// A row of the table with the columns it is read by.
struct TableRow {
  const CsvRecord& record;
  const ExportColumns& columns;
  RowPlace place;

  // The field of the role's column, trimmed; empty when the row has no such field.
  std::string_view field(ColumnRole role) const;
  std::string_view field_at(std::size_t index) const;
};

class ExportTable {
 public:
  // `columns`: the header's, as `names` find them (match_header), which find those of a
  // statement's later header too; `is_date` tells whether a date field holds a date.
  ExportTable(std::string_view text, const FoundHeader& header, const ExportColumns& columns,
              const ColumnNames& names, std::function<bool(std::string_view)> is_date);

  const ExportColumns& columns() const { return columns_; }
  // Hands on each row below the header; the quoting fault that ended the reading, if one did.
  std::optional<CsvFault> each_row(const std::function<void(const TableRow&)>& take) const;

 private:
  std::string_view text_;
  const FoundHeader& header_;
  const ColumnNames& names_;
  std::function<bool(std::string_view)> is_date_;
  ExportColumns columns_;
  std::size_t width_ = 0;
  bool sectioned_ = false;
};

// The number of fields up to the last that is not empty.
std::size_t filled_width(const std::vector<std::string_view>& fields);
bool is_as_wide_as(const std::vector<std::string_view>& fields, std::size_t width);

}  // namespace lotwright::importer
