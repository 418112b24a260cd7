#include "support/format/template_formatter.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory_resource>
#include <vector>

#include "support/format/numeric_field.h"
#include "support/run_failure.h"

namespace lotwright {
namespace {

// Every failure of the formatter is raised here, with the address of the check that failed.
[[noreturn]] void fail(FailureNumber number, RaisingSite site = RaisingSite::here()) {
  throw RunFailure(number, site);
}

char exponent_letter(NumberWidth width) {
  return width == NumberWidth::double_precision ? 'D' : 'E';
}

void append_text(std::string& out, const TemplateField& field, std::string_view s) {
  if (field.whole_text) {
    out += s;
    return;
  }
  const std::size_t shown = std::min(s.size(), field.width);
  out += s.substr(0, shown);
  out.append(field.width - shown, ' ');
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

std::string format_template(std::string_view template_text, std::span<const TemplateItem> items) {
  // The fields of a report template fit the buffer; a longer template spills to the heap.
  std::array<std::byte, 1024> buffer;
  std::pmr::monotonic_buffer_resource arena(buffer.data(), buffer.size());
  std::pmr::vector<TemplateField> fields(&arena);
  fields.reserve(buffer.size() / sizeof(TemplateField) / 2);
  TemplateScanner scanner(template_text);
  while (const auto field = scanner.next_field()) {
    if (field->kind == FieldKind::number && !field->within_limit()) {
      fail(FailureNumber::illegal_function_call);
    }
    fields.push_back(*field);
  }
  if (fields.empty()) fail(FailureNumber::illegal_function_call);

  std::string out;
  out.reserve(template_text.size() + 16);
  bool pending = false;  // whether `next` is a field the scan stopped at
  std::size_t next = 0;
  for (const TemplateItem& item : items) {
    if (!pending) {
      next = 0;
      append_literal(out, template_text, 0, fields[0].start);
    }
    const TemplateField& field = fields[next];
    if (const auto* text = std::get_if<std::string>(&item)) {
      if (field.kind != FieldKind::text) fail(FailureNumber::type_mismatch);
      append_text(out, field, *text);
    } else {
      const auto& number = std::get<TemplateNumber>(item);
      if (field.kind != FieldKind::number) fail(FailureNumber::type_mismatch);
      append_numeric_field(out, field, number.value, exponent_letter(number.width));
    }
    ++next;
    pending = next < fields.size();
    append_literal(out, template_text, field.end,
                   pending ? fields[next].start : template_text.size());
  }
  return out;
}

std::string format_number(const TemplateField& field, double x, NumberWidth width) {
  std::string out;
  append_numeric_field(out, field, x, exponent_letter(width));
  return out;
}

std::string format_text(const TemplateField& field, std::string_view s) {
  std::string out;
  append_text(out, field, s);
  return out;
}

}  // namespace lotwright
