// The conversion of a broker's CSV export into a transaction file: the header row names the
// columns, each data row is a trade or a stock split, the rows of one security are kept, the
// splits restate the trades before them, and the trades are written in date order (those of
// one day in the order of the export) under the guide line, with CR LF line ends. Nothing
// is written unless every row is good; then the problems are named, all that the reading
// can find: those of reading the rows first, then, once every row reads, those of the splits
// and of fitting the columns.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/date_format.h"
#include "import/export_columns.h"
#include "import/import_problem.h"

namespace lotwright::importer {

struct ConversionSettings {
  ColumnNames names;
  DateFormat dates;
  std::optional<std::string> symbol;  // keep this security's rows alone
};

struct Conversion {
  std::string transaction_file;         // empty when there are problems
  std::vector<ImportProblem> problems;  // in line order, those of the export as a whole first
};

Conversion convert_export(std::string_view csv, const ConversionSettings& settings);

// "lotwright-import: FILE:LINE: message" and a line feed; without ":LINE" for a problem of the
// export as a whole.
std::string problem_report(std::string_view file_name, const ImportProblem& problem);

}  // namespace lotwright::importer
