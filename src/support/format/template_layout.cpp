#include "support/format/template_layout.h"

#include "support/run/run_failure.h"

namespace lotwright {
namespace {

// Every failure of a template's scan is raised here, with the address of the check that
// failed.
[[noreturn]] void fail(FailureNumber number, RaisingSite site = RaisingSite::here()) {
  throw RunFailure(number, site);
}

// Copies the literal text template_text[from, to): a "_" stands for the character after it,
// and one that ends the template for itself.
void append_literal(std::string& out, std::string_view template_text, std::size_t from,
                    std::size_t to) {
  while (from < to) {
    const std::size_t escape = template_text.find('_', from);
    if (escape >= to) {
      out += template_text.substr(from, to - from);
      return;
    }
    out += template_text.substr(from, escape - from);
    from = escape + 1 < template_text.size() ? escape + 1 : escape;
    out += template_text[from];
    ++from;
  }
}

}  // namespace

TemplateLayout::TemplateLayout(std::string_view template_text) {
  TemplateScanner scanner(template_text);
  while (const auto field = scanner.next_field()) {
    if (field->kind == FieldKind::number && !field->within_limit()) {
      fail(FailureNumber::illegal_function_call);
    }
    fields_.push_back(*field);
  }
  if (fields_.empty()) fail(FailureNumber::illegal_function_call);

  literal_starts_.reserve(fields_.size() + 2);
  std::size_t from = 0;
  for (const TemplateField& field : fields_) {
    literal_starts_.push_back(literals_.size());
    append_literal(literals_, template_text, from, field.start);
    from = field.end;
  }
  literal_starts_.push_back(literals_.size());
  append_literal(literals_, template_text, from, template_text.size());
  literal_starts_.push_back(literals_.size());
  literals_.append(literal_reach, ' ');
}

}  // namespace lotwright
