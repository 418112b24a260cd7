// The conversion of a broker's CSV export into a transaction file: the header row names the
// columns, each data row is a trade or a stock split, the rows of one security are kept, the
// splits restate the trades before them, and the trades are written in date order under the
// guide line, with CR LF line ends. Those of one day keep the order in which they happened:
// an export whose dates never go forward and go back at least once lists the newest first,
// and is read from its end. Nothing
// is written unless every row is good; then the problems are named, all that the reading
// can find: those of reading the rows first, then, once every row reads, those of the splits
// and of fitting the columns.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/conversion_settings.h"
#include "import/import_problem.h"

namespace lotwright::importer {

struct Conversion {
  std::string transaction_file;         // empty when there are problems
  std::vector<ImportProblem> problems;  // in line order, those of the export as a whole first
  std::vector<std::string> notes;       // what the user is told, problems or not
};

Conversion convert_export(std::string_view csv, const ConversionSettings& settings);

// "lotwright-import: FILE:LINE: message" and a line feed; without ":LINE" for a problem of the
// export as a whole.
std::string problem_report(std::string_view file_name, const ImportProblem& problem);
// "lotwright-import: FILE: note" and a line feed.
std::string note_report(std::string_view file_name, std::string_view note);

}  // namespace lotwright::importer
