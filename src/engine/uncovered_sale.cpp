#include "engine/uncovered_sale.h"

#include <array>
#include <string_view>

#include "support/format/template_formatter.h"

namespace lotwright {
namespace {

// The field of the shares in a row of the report.
constexpr std::string_view shares_field = "#######.###";

std::string shares_text(double shares) {
  const std::array<TemplateItem, 1> items{TemplateNumber{shares}};
  std::string text = format_template(shares_field, items);
  text.erase(0, text.find_first_not_of(' '));
  // The zeros that end a fraction go, but not those of an exponent ("% 100000.000D+10").
  if (text.find('.') != std::string::npos && text.find_first_of("DE") == std::string::npos) {
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
  }
  return text;
}

}  // namespace

std::string describe_uncovered_sale(const UncoveredSale& sale) {
  return "the sale of " + std::string(sale.sold.text()) + " sells " + shares_text(sale.shares) +
         " more shares than are held; they are in no row of the report";
}

}  // namespace lotwright
