#include "import/csv_records.h"

#include <csv.h>

#include <new>

namespace lotwright::importer {
namespace {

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

// Collects each record's fields from the parser's calls into one buffer, reused from record to
// record. Every line end outside a field is reported (CSV_REPALL_NL), a record's end among
// them, and the line ends inside a quoted field come with its text, so the lines are counted
// exactly; an LF reported right after a CR is the same line end.
class RecordCollector {
 public:
  explicit RecordCollector(const std::function<bool(const CsvRecord&)>& take) : take_(take) {}

  void field(const char* data, std::size_t size) {
    if (stopped_) return;
    const std::string_view text(data == nullptr ? "" : data, data == nullptr ? 0 : size);
    if (ends_.empty()) record_.line = line_;
    if (text.size() > longest_export_field) {
      fault = CsvFault{line_, "the field is longer than 1 MB, which no field of an export is"};
      stopped_ = true;
      return;
    }
    buffer_ += text;
    ends_.push_back(buffer_.size());
    if (!text.empty()) filled_ = true;
    line_ += line_ends_in(text);
    last_was_cr_ = false;
  }

  void record_end(int terminator) {
    if (!ends_.empty() && !stopped_) hand_on();
    buffer_.clear();
    ends_.clear();
    filled_ = false;
    const bool pair_completed = terminator == CSV_LF && last_was_cr_;
    if ((terminator == CSV_CR || terminator == CSV_LF) && !pair_completed) ++line_;
    last_was_cr_ = terminator == CSV_CR;
  }

  // The line the record in progress began on: its first field's, or the current one.
  std::size_t open_record_line() const { return ends_.empty() ? line_ : record_.line; }
  bool stopped() const { return stopped_; }

  std::optional<CsvFault> fault;

 private:
  void hand_on() {
    if (!filled_) return;
    record_.fields.clear();
    std::size_t start = 0;
    for (const std::size_t end : ends_) {
      record_.fields.emplace_back(buffer_.data() + start, end - start);
      start = end;
    }
    if (!take_(record_)) stopped_ = true;
  }

  const std::function<bool(const CsvRecord&)>& take_;
  CsvRecord record_;
  std::string buffer_;
  std::vector<std::size_t> ends_;
  bool filled_ = false;
  std::size_t line_ = 1;
  bool last_was_cr_ = false;
  bool stopped_ = false;
};

void on_field(void* data, std::size_t size, void* collector) {
  static_cast<RecordCollector*>(collector)->field(static_cast<const char*>(data), size);
}

void on_record_end(int terminator, void* collector) {
  static_cast<RecordCollector*>(collector)->record_end(terminator);
}

int is_space(unsigned char c) {
  return c == CSV_SPACE || c == CSV_TAB ? 1 : 0;
}

int is_space_but_tab(unsigned char c) {
  return c == CSV_SPACE ? 1 : 0;
}

// Owns the parser's buffer for the reading.
class Parser {
 public:
  explicit Parser(char separator) {
    if (csv_init(&parser_, CSV_STRICT | CSV_STRICT_FINI | CSV_REPALL_NL) != 0) {
      throw std::bad_alloc();
    }
    csv_set_delim(&parser_, static_cast<unsigned char>(separator));
    csv_set_space_func(&parser_, separator == '\t' ? is_space_but_tab : is_space);
  }
  ~Parser() { csv_free(&parser_); }
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;

  csv_parser* get() { return &parser_; }

 private:
  csv_parser parser_{};
};

// The parser is fed in blocks, so that a record handed on that ends the reading ends it soon.
constexpr std::size_t block_size = 1 << 16;

}  // namespace

std::optional<CsvFault> read_csv_records(std::string_view text, char separator,
                                         const std::function<bool(const CsvRecord&)>& take) {
  RecordCollector collector(take);
  Parser parser(separator);
  for (std::size_t start = 0; start < text.size(); start += block_size) {
    const std::string_view block = text.substr(start, block_size);
    const std::size_t taken =
        csv_parse(parser.get(), block.data(), block.size(), on_field, on_record_end, &collector);
    if (collector.fault) return collector.fault;
    if (collector.stopped()) return std::nullopt;
    if (taken < block.size()) {
      if (csv_error(parser.get()) != CSV_EPARSE) throw std::bad_alloc();
      // The parser stops at the character that breaks the quoting rules.
      return CsvFault{1 + line_ends_in(text.substr(0, start + taken)),
                      "a quote stands inside a field that does not begin with one, or text "
                      "follows a closing quote"};
    }
  }
  const std::size_t open_line = collector.open_record_line();
  if (csv_fini(parser.get(), on_field, on_record_end, &collector) != 0) {
    return CsvFault{open_line, "a quoted field is not closed before the end of the file"};
  }
  return collector.fault;
}

}  // namespace lotwright::importer
