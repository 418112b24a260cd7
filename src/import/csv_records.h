// The records of a CSV text, as RFC 4180 has them (fields in double quotes may hold the
// separator, line breaks and doubled quotes; records end in CR LF, LF or CR), each with the
// number of the line it begins on, as an editor counts lines, handed on one at a time so that
// no more than one record is held. The separator is a comma, a semicolon or a tab. The reading
// is strict: a quote inside a field that does not begin with one, text after a closing quote,
// a quoted field left open at the end, or a field longer than any export's is a fault, which
// ends the reading at its line.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lotwright::importer {

// No field of an export is a megabyte long.
inline constexpr std::size_t longest_export_field = std::size_t{1} << 20;

// A record, valid during the call that hands it on.
struct CsvRecord {
  std::size_t line = 0;  // from 1: the line on which the record's first field stands
  std::vector<std::string_view> fields;
};

struct CsvFault {
  std::size_t line = 0;
  std::string message;
};

// Hands each record of `text` to `take`, which returns false to end the reading there. Blanks
// around a field that is not quoted are dropped (spaces, and tabs where they do not separate);
// records whose fields are all empty are not handed on. The fault that ended the reading, if
// one did.
std::optional<CsvFault> read_csv_records(std::string_view text, char separator,
                                         const std::function<bool(const CsvRecord&)>& take);

}  // namespace lotwright::importer
