/*
 * Walks the CSV records below the header and hands each to the caller with its place: a trade row,
 * a repeated header, a summary, another section, or past the table's end. In a sectioned export
 * the first two fields are judged before anything else, and a new header line changes the columns
 * for the rows after it. Otherwise the date field decides, then the width.
 */
#include "import/export_table.h"

#include "import/field_text.h"

namespace lotwright::importer {
namespace {

constexpr std::string_view section_header_kind = "Header";
constexpr std::string_view section_data_kind = "Data";

// The views point into the given strings, which must outlive them.
std::vector<std::string_view> viewed(const std::vector<std::string>& fields) {
  return {fields.begin(), fields.end()};
}

}  // namespace

// Extra fields are allowed only when blank, as trailing separators leave them: with a width of 3,
// "a,b,c,," passes and "a,b,c,d" does not.
bool is_as_wide_as(const std::vector<std::string_view>& fields, std::size_t width) {
  if (fields.size() < width) return false;
  for (std::size_t i = width; i < fields.size(); ++i) {
    if (!trimmed(fields[i]).empty()) return false;
  }
  return true;
}

std::size_t filled_width(const std::vector<std::string_view>& fields) {
  std::size_t width = fields.size();
  while (width > 0 && trimmed(fields[width - 1]).empty()) --width;
  return width;
}

// A row shorter than the header reads as empty fields, so callers need no bounds check.
std::string_view TableRow::field_at(std::size_t index) const {
  return index < record.fields.size() ? trimmed(record.fields[index]) : std::string_view{};
}

std::string_view TableRow::field(ColumnRole role) const {
  const auto index = columns.of(role);
  return index ? field_at(*index) : std::string_view{};
}

ExportTable::ExportTable(std::string_view text, const FoundHeader& header,
                         const ExportColumns& columns, const ColumnNames& names,
                         std::function<bool(std::string_view)> is_date)
    : text_(text),
      header_(header),
      names_(names),
      is_date_(std::move(is_date)),
      columns_(columns),
      width_(header.fields.size()),
      sectioned_(header.fields.size() > 2 && trimmed(header.fields[1]) == section_header_kind) {}

std::optional<CsvFault> ExportTable::each_row(
    const std::function<void(const TableRow&)>& take) const {
  // Working copies, as a section's header may change them; each call starts again from the header
  // found.
  ExportColumns columns = columns_;
  std::size_t width = width_;
  bool ended = false;
  const std::vector<std::string_view> header = viewed(header_.fields);
  return read_csv_records(text_, header_.separator, [&](const CsvRecord& record) {
    if (record.line <= header_.line) return true;
    const auto hand_on = [&](RowPlace place) { take(TableRow{record, columns, place}); };
    if (ended) {
      hand_on(RowPlace::after_the_table);
      return true;
    }
    if (sectioned_) {
      const std::string_view kind = record.fields.size() > 1 ? trimmed(record.fields[1]) : "";
      if (!same_words(trimmed(record.fields[0]), trimmed(header_.fields[0]))) {
        hand_on(RowPlace::other_section);
        return true;
      }
      if (kind == section_header_kind) {
        // The section's columns change from here on.
        columns = match_header(record.fields, names_).columns;
        width = record.fields.size();
        hand_on(RowPlace::repeated_header);
        return true;
      }
      if (kind != section_data_kind) {
        hand_on(RowPlace::summary);
        return true;
      }
    }
    if (record.fields == header) {
      hand_on(RowPlace::repeated_header);
      return true;
    }
    const auto date_column = columns.of(ColumnRole::date);
    const std::string_view date =
        date_column && *date_column < record.fields.size() ? record.fields[*date_column] : "";
    // The date is asked before the width, so a dated row that lacks its last fields is still a
    // trade row.
    if (is_date_(date)) {
      hand_on(RowPlace::trades);
    } else if (is_as_wide_as(record.fields, width)) {
      hand_on(RowPlace::no_date);
    } else {
      // A narrow row without a date, such as a two-field total under eight columns, closes the
      // table for good: even dated rows below it are no trades of this table.
      ended = true;
      hand_on(RowPlace::after_the_table);
    }
    return true;
  });
}

}  // namespace lotwright::importer
