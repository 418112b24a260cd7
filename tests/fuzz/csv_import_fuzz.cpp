// Fuzz target: an export of any bytes through lotwright-import's conversion as the command
// runs it: decoded (UTF-8, UTF-16 with its mark, else Windows-1252), with or without the
// package's layouts, --symbol, a date format, a stated order or decimal mark, and written in
// one of four forms (as given; semicolons and decimal commas; tabs; UTF-16), or listed by
// symbol. The conversion ends only by returning; it names problems and writes nothing, or
// names none and writes a transaction file: the guide line, then lines of 60 characters, each
// ended by CR LF, in date order, each of which the program reads without a rule broken.
// Every problem names a line of the export, or none.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_target.h"
#include "import/export_conversion.h"
#include "import/layouts.h"
#include "import/line_check.h"
#include "import/settings_options.h"
#include "import/text_encoding.h"
#include "import/transaction_columns.h"

namespace lotwright::fuzzing {
namespace {

using importer::ConversionSettings;
using importer::NamedLayout;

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

// The forms an export is written in, so that one seed reaches each reading.
enum class ExportForm { as_given, semicolons_and_decimal_commas, tabs, utf16 };

// A comma between fields becomes the form's separator; a European export swaps the decimal
// point and the grouping comma too, inside quotes and out.
std::string written_in(ExportForm form, std::string_view csv) {
  std::string bytes;
  if (form == ExportForm::utf16) {
    bytes = "\xff\xfe";  // little-endian, each byte of the input one character
    for (const char c : csv) {
      bytes += c;
      bytes += '\0';
    }
    return bytes;
  }
  const bool european = form == ExportForm::semicolons_and_decimal_commas;
  const char separator = european ? ';' : form == ExportForm::tabs ? '\t' : ',';
  bool quoted = false;
  for (const char c : csv) {
    if (c == '"') quoted = !quoted;
    if (c == ',') {
      bytes += quoted ? (european ? '.' : ',') : separator;
    } else {
      bytes += european && c == '.' ? ',' : c;
    }
  }
  return bytes;
}

const std::vector<NamedLayout>& package_layouts() {
  static const std::vector<NamedLayout> layouts = [] {
    std::vector<NamedLayout> read;
    for (const importer::BuiltinLayout& builtin : importer::builtin_layouts()) {
      read.push_back(
          {std::string(builtin.name), importer::read_layout_text(builtin.text).settings});
    }
    return read;
  }();
  return layouts;
}

void check_transaction_file(const std::string& file) {
  const std::string head = std::string(importer::guide_line) + "\r\n";
  check(file.starts_with(head), "the file begins with the guide line");
  std::string previous_date;
  for (std::size_t start = head.size(); start < file.size();) {
    const std::size_t end = file.find("\r\n", start);
    check(end != std::string::npos, "every line ends in CR LF");
    const std::string_view line(file.data() + start, end - start);
    check(line.size() == importer::guide_line.size(), "every line has 60 characters");
    check(line.find_first_of("\r\n\x1a") == std::string_view::npos,
          "no line end or end of file inside a line");
    check(importer::transaction_line_problems(line).empty(), "the program keeps every line");
    const std::string date = sortable_date(line.substr(0, 6));
    check(date >= previous_date, "the lines are in date order");
    previous_date = date;
    start = end + 2;
  }
}

void check_symbol_list(const std::string& list) {
  check(list.empty() || list.ends_with('\n'), "every listed symbol ends its line");
  for (std::size_t start = 0; start < list.size();) {
    const std::size_t end = list.find('\n', start);
    const std::string_view line(list.data() + start, end - start);
    check(line.ends_with(" trade") || line.ends_with(" trades"), "a symbol's trades are counted");
    start = end + 1;
  }
}

}  // namespace

void fuzz_one_input(FuzzInput& input) {
  using namespace lotwright::importer;
  // The first byte: the date format (three, or found from the rows), --symbol, the package's
  // layouts, the export's form. The second: what more is stated, and whether to list.
  const std::uint8_t choices = input.byte();
  const std::uint8_t more = input.byte();
  ConversionSettings settings;
  std::string problem;
  if ((choices & 3) != 3) settings.dates = *DateFormat::parse(date_formats[choices & 3], problem);
  if (choices & 4) settings.symbol = std::string(input.text());
  const LayoutChoice layouts{(choices & 8) ? std::span<const NamedLayout>(package_layouts())
                                           : std::span<const NamedLayout>()};
  const auto form = static_cast<ExportForm>((choices >> 5) & 3);
  if (more & 2) {
    settings.decimal_mark =
        form == ExportForm::semicolons_and_decimal_commas ? DecimalMark::comma : DecimalMark::point;
  }
  if ((more >> 2) & 3) {
    settings.order = ((more >> 2) & 3) == 1 ? ListedOrder::newest_first : ListedOrder::oldest_first;
  }
  settings.beyond_list_limits = (more & 16) != 0;
  const bool listing = (more & 1) != 0;

  ExportText text = decoded_export(written_in(form, input.rest()));
  const std::size_t last_line = line_ends(text.text) + 1;
  const Conversion conversion = listing ? list_symbols(std::move(text.text), settings, layouts)
                                        : convert_export(std::move(text.text), settings, layouts);
  for (const ImportProblem& found : conversion.problems) {
    check(found.line <= last_line, "a problem names a line of the export");
    check(!found.message.empty(), "a problem says what is wrong");
  }
  for (const std::string& note : conversion.notes) check(!note.empty(), "a note says something");
  if (!conversion.problems.empty()) {
    check(conversion.transaction_file.empty(), "nothing is written with problems");
    return;
  }
  if (listing) {
    check_symbol_list(conversion.transaction_file);
  } else {
    check_transaction_file(conversion.transaction_file);
  }
}

}  // namespace lotwright::fuzzing
