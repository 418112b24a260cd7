// The conversion of a broker's CSV export into a transaction file. The header row names the
// columns and tells the layout; each row of the table below it is a trade, a stock split or
// no trade (skipped, and counted); the rows of one security are kept; the splits restate the
// trades before them; and the trades are written in the order they happened under the guide
// line, with CR LF line ends. Nothing is written unless every row is good; then the problems
// are named, all that the reading can find: those of reading the rows first, then, once every
// row reads, those of the signs, the splits and the columns.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "import/conversion_settings.h"
#include "import/import_problem.h"
#include "import/layouts.h"

namespace lotwright::importer {

// The layouts to recognise the header by, and whether one of them must be it (--layout).
struct LayoutChoice {
  std::span<const NamedLayout> layouts;
  bool required = false;
};

struct Conversion {
  std::string transaction_file;         // empty when there are problems
  std::vector<ImportProblem> problems;  // in line order, those of the export as a whole first
  std::vector<std::string> notes;       // what the user is told, problems or not
};

// The text is the conversion's, given up once its rows are read.
Conversion convert_export(std::string text, const ConversionSettings& settings,
                          LayoutChoice layouts = {});

// The securities of the export with their trades, one to a line ("AVGO  2 trades"), in the
// transaction file's place, for --list-symbols.
Conversion list_symbols(std::string text, const ConversionSettings& settings,
                        LayoutChoice layouts = {});

// "lotwright-import: FILE:LINE: message" and a line feed; without ":LINE" for a problem of the
// export as a whole.
std::string problem_report(std::string_view file_name, const ImportProblem& problem);
// "lotwright-import: FILE: note" and a line feed.
std::string note_report(std::string_view file_name, std::string_view note);

}  // namespace lotwright::importer
