#include "engine/gain_rows_csv.h"

#include <cstddef>

#include "engine/trade_date.h"
#include "support/format/plain_number.h"

namespace lotwright {
namespace {

// RFC 4180: a field holding a comma, a quotation mark or a line end goes between quotation
// marks, each of its own doubled.
void append_field(std::string& out, std::string_view field) {
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += field;
    return;
  }
  out += '"';
  for (const char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

// YYMMDD as YYYY-MM-DD.
void append_iso_date(std::string& out, const TradeDate& date) {
  out += date.century() == 2000 ? "20" : "19";
  const std::string_view text = date.text();
  out += text.substr(0, 2);
  out += '-';
  out += text.substr(2, 2);
  out += '-';
  out += text.substr(4, 2);
}

void append_rows(std::string& out, std::string_view term, std::string_view security_name,
                 const TermTable& table, RowRange range) {
  if (range.first < 1) return;
  for (int number = range.first; number <= range.last; ++number) {
    const GainRow& row = table.rows[static_cast<std::size_t>(number - 1)];
    out += term;
    out += ',';
    // The shares as the report shows them, to the thousandth: 100 for 100.000.
    append_field(out, trimmed_number_text(row.shares, 3) + " sh " + std::string(security_name));
    out += ',';
    append_iso_date(out, row.bought);
    out += ',';
    append_iso_date(out, row.sold);
    out += ',';
    out += plain_number_text(row.sales_amount, 2);
    out += ',';
    out += plain_number_text(row.purchase_amount, 2);
    out += ',';
    out += plain_number_text(row.gain, 2);
    out += "\r\n";
  }
}

}  // namespace

void append_gain_rows_csv(std::string& out, std::string_view security_name,
                          const TermTable& short_term, RowRange short_range,
                          const TermTable& long_term, RowRange long_range) {
  out += gain_rows_csv_header;
  append_rows(out, "short", security_name, short_term, short_range);
  append_rows(out, "long", security_name, long_term, long_range);
}

}  // namespace lotwright
