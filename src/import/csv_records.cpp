#include "import/csv_records.h"

#include <csv.h>

#include <new>

namespace lotwright::importer {
namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// The line ends in `text`: a CR, an LF, or the pair CR LF, which ends one line.
std::size_t line_ends_in(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++count;
    } else if (text[i] == '\r') {
      ++count;
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
  }
  return count;
}

// Collects the records from the parser's calls. Every line end outside a field is reported
// (CSV_REPALL_NL), a record's end among them, and the line ends inside a quoted field come
// with its text, so the lines are counted exactly; an LF reported right after a CR is the
// same line end.
class RecordCollector {
 public:
  explicit RecordCollector(std::vector<CsvRecord>& records) : records_(records) {}

  void field(const char* data, std::size_t size) {
    const std::string_view text(data == nullptr ? "" : data, data == nullptr ? 0 : size);
    if (current_.fields.empty()) current_.line = line_;
    current_.fields.emplace_back(text);
    line_ += line_ends_in(text);
    last_was_cr_ = false;
  }

  void record_end(int terminator) {
    if (!current_.fields.empty()) {
      records_.push_back(std::move(current_));
      current_ = CsvRecord{};
    }
    const bool pair_completed = terminator == CSV_LF && last_was_cr_;
    if ((terminator == CSV_CR || terminator == CSV_LF) && !pair_completed) ++line_;
    last_was_cr_ = terminator == CSV_CR;
  }

  // The line the record in progress began on: its first field's, or the current one.
  std::size_t open_record_line() const { return current_.fields.empty() ? line_ : current_.line; }

 private:
  std::vector<CsvRecord>& records_;
  CsvRecord current_;
  std::size_t line_ = 1;
  bool last_was_cr_ = false;
};

void on_field(void* data, std::size_t size, void* collector) {
  static_cast<RecordCollector*>(collector)->field(static_cast<const char*>(data), size);
}

void on_record_end(int terminator, void* collector) {
  static_cast<RecordCollector*>(collector)->record_end(terminator);
}

// Owns the parser's buffer for the reading.
class Parser {
 public:
  Parser() {
    if (csv_init(&parser_, CSV_STRICT | CSV_STRICT_FINI | CSV_REPALL_NL) != 0) {
      throw std::bad_alloc();
    }
  }
  ~Parser() { csv_free(&parser_); }
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;

  csv_parser* get() { return &parser_; }

 private:
  csv_parser parser_{};
};

}  // namespace

CsvReading read_csv_records(std::string_view text) {
  if (text.starts_with(byte_order_mark)) text.remove_prefix(byte_order_mark.size());
  CsvReading reading;
  RecordCollector collector(reading.records);
  Parser parser;
  const std::size_t taken =
      csv_parse(parser.get(), text.data(), text.size(), on_field, on_record_end, &collector);
  if (taken < text.size()) {
    if (csv_error(parser.get()) != CSV_EPARSE) throw std::bad_alloc();
    // The parser stops at the character that breaks the quoting rules.
    reading.fault = CsvFault{1 + line_ends_in(text.substr(0, taken)),
                             "a quote stands inside a field that does not begin with one, or "
                             "text follows a closing quote"};
    return reading;
  }
  const std::size_t open_line = collector.open_record_line();
  if (csv_fini(parser.get(), on_field, on_record_end, &collector) != 0) {
    reading.fault = CsvFault{open_line, "a quoted field is not closed before the end of the file"};
  }
  return reading;
}

}  // namespace lotwright::importer
