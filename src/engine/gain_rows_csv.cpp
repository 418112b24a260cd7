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

// The shares as the report shows them, to the thousandth, then without the zeros that end
// the fraction and a point left alone: 100.000 gives 100, 20.500 gives 20.5.
std::string shares_text(double shares) {
  std::string text = plain_number_text(shares, 3);
  text.erase(text.find_last_not_of('0') + 1);
  if (text.back() == '.') text.pop_back();
  return text;
}

// YYMMDD as YYYY-MM-DD.
void append_iso_date(std::string& out, std::string_view date) {
  out += century_of(date) == 2000 ? "20" : "19";
  out += date.substr(0, 2);
  out += '-';
  out += date.substr(2, 2);
  out += '-';
  out += date.substr(4, 2);
}

void append_rows(std::string& out, std::string_view term, std::string_view security_name,
                 const TermTable& table, RowRange range) {
  if (range.first < 1) return;
  for (int number = range.first; number <= range.last; ++number) {
    const GainRow& row = table.rows[static_cast<std::size_t>(number - 1)];
    out += term;
    out += ',';
    append_field(out, shares_text(row.shares) + " sh " + std::string(security_name));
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
