// Which security a row is of: --symbol names it by the export's ticker column or, where an
// export names securities by ISIN alone, by its ISIN column, in any letter case. A layout may
// say how its column writes a symbol around the ticker with forms: "%s/*" reads NKE/USD as
// NKE, "*(%s)" reads "S&P 500 UCITS ETF (VUAG)" as VUAG, where * stands for any text.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lotwright::importer {

class SymbolForms {
 public:
  explicit SymbolForms(std::vector<std::string> forms = {}) : forms_(std::move(forms)) {}

  // The symbol a field writes: the part a form picks out, or the field itself.
  std::string_view symbol_in(std::string_view field) const;
  // Whether the field writes `symbol`, itself or through a form.
  bool writes(std::string_view field, std::string_view symbol) const;

 private:
  std::vector<std::string> forms_;
};

// Whether `form` is one: one %s, other characters as they stand, * for any text.
bool is_symbol_form(std::string_view form);

}  // namespace lotwright::importer
