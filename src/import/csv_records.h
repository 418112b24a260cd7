// The records of a CSV text, as RFC 4180 has them (fields in double quotes may hold commas,
// line breaks and doubled quotes; records end in CR LF, LF or CR), each with the number of
// the line it begins on, as an editor counts lines. The reading is strict: a quote inside
// a field that does not begin with one, text after a closing quote, or a quoted field left
// open at the end is a fault, which ends the reading at its line.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lotwright::importer {

struct CsvRecord {
  std::size_t line = 0;  // from 1: the line on which the record's first field stands
  std::vector<std::string> fields;
};

struct CsvFault {
  std::size_t line = 0;
  std::string message;
};

struct CsvReading {
  std::vector<CsvRecord> records;  // every record before the fault, if there is one
  std::optional<CsvFault> fault;
};

// The records of `text`. A UTF-8 byte order mark at its start is no part of the first field;
// blanks around a field that is not quoted are dropped; lines that hold nothing, or only
// blanks, give no record.
CsvReading read_csv_records(std::string_view text);

}  // namespace lotwright::importer
