// Fuzz target: an export of any bytes through lotwright-import's conversion, with or without
// --symbol and in one of three date formats. The conversion ends only by returning; it names
// problems and writes nothing, or names none and writes a transaction file: the guide line,
// then lines of 60 characters, each ended by CR LF, in date order, each of which the
// program reads without a rule broken. Every problem names a line of the export, or none.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "import/export_conversion.h"
#include "import/line_check.h"
#include "import/transaction_columns.h"

namespace lotwright::fuzzing {
namespace {

constexpr const char* date_formats[] = {"%Y-%m-%d", "%m/%d/%Y", "%y%m%d"};

// A two-digit year's place in time: 71 to 99 before 00 to 70.
std::string sortable_date(std::string_view date) {
  const bool nineteen = date.substr(0, 2) >= "71";
  return (nineteen ? "19" : "20") + std::string(date);
}

std::size_t line_ends(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) {
      ++count;
    }
  }
  return count;
}

}  // namespace
}  // namespace lotwright::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lotwright;
  using namespace lotwright::importer;
  fuzzing::FuzzInput input(data, size);
  ConversionSettings settings;
  const std::uint8_t choices = input.byte();
  std::string problem;
  settings.dates = *DateFormat::parse(fuzzing::date_formats[choices % 3], problem);
  if (choices & 4) settings.symbol = std::string(input.text());
  const std::string_view csv = input.rest();

  const Conversion conversion = convert_export(std::string(csv), settings);
  const std::size_t last_line = fuzzing::line_ends(csv) + 1;
  for (const ImportProblem& found : conversion.problems) {
    fuzzing::check(found.line <= last_line, "a problem names a line of the export");
    fuzzing::check(!found.message.empty(), "a problem says what is wrong");
  }
  if (!conversion.problems.empty()) {
    fuzzing::check(conversion.transaction_file.empty(), "nothing is written with problems");
    return 0;
  }
  const std::string& file = conversion.transaction_file;
  const std::string head = std::string(guide_line) + "\r\n";
  fuzzing::check(file.starts_with(head), "the file begins with the guide line");
  std::string previous_date;
  for (std::size_t start = head.size(); start < file.size();) {
    const std::size_t end = file.find("\r\n", start);
    fuzzing::check(end != std::string::npos, "every line ends in CR LF");
    const std::string_view line(file.data() + start, end - start);
    fuzzing::check(line.size() == guide_line.size(), "every line has 60 characters");
    fuzzing::check(line.find_first_of("\r\n\x1a") == std::string_view::npos,
                   "no line end or end of file inside a line");
    fuzzing::check(transaction_line_problems(line).empty(), "the program keeps every line");
    const std::string date = fuzzing::sortable_date(line.substr(0, 6));
    fuzzing::check(date >= previous_date, "the lines are in date order");
    previous_date = date;
    start = end + 2;
  }
  return 0;
}
