#include "import/symbol_match.h"

#include "import/field_text.h"

namespace lotwright::importer {
namespace {

// Whether `text` is written as `pattern`, * as any text, letters in any case.
bool globbed(std::string_view text, std::string_view pattern) {
  if (pattern.empty()) return text.empty();
  if (pattern.front() == '*') {
    for (std::size_t skip = 0; skip <= text.size(); ++skip) {
      if (globbed(text.substr(skip), pattern.substr(1))) return true;
    }
    return false;
  }
  return !text.empty() && lower_ascii(text.front()) == lower_ascii(pattern.front()) &&
         globbed(text.substr(1), pattern.substr(1));
}

// The part of `field` that the form's %s stands for, the shortest that fits; nothing when the
// field is not written in the form.
std::optional<std::string_view> picked_out(std::string_view field, std::string_view form) {
  const std::size_t at = form.find("%s");
  const std::string_view before = form.substr(0, at);
  const std::string_view after = form.substr(at + 2);
  for (std::size_t start = 0; start <= field.size(); ++start) {
    if (!globbed(field.substr(0, start), before)) continue;
    for (std::size_t end = start + 1; end <= field.size(); ++end) {
      if (globbed(field.substr(end), after)) {
        return trimmed(field.substr(start, end - start));
      }
    }
  }
  return std::nullopt;
}

}  // namespace

bool is_symbol_form(std::string_view form) {
  const std::size_t at = form.find("%s");
  return at != std::string_view::npos && form.find("%s", at + 2) == std::string_view::npos;
}

std::string_view SymbolForms::symbol_in(std::string_view field) const {
  field = trimmed(field);
  for (const std::string& form : forms_) {
    if (const auto symbol = picked_out(field, form)) return *symbol;
  }
  return field;
}

bool SymbolForms::writes(std::string_view field, std::string_view symbol) const {
  field = trimmed(field);
  if (same_words(field, symbol)) return true;
  for (const std::string& form : forms_) {
    const auto picked = picked_out(field, form);
    if (picked && same_words(*picked, symbol)) return true;
  }
  return false;
}

}  // namespace lotwright::importer
