#include "support/format/template_formatter.h"

#include <algorithm>
#include <cstddef>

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

void append_text(TextGather& out, const TemplateField& field, std::string_view s) {
  if (field.whole_text) {
    out += s;
    return;
  }
  const std::size_t shown = std::min(s.size(), field.width);
  out += s.substr(0, shown);
  out.append(field.width - shown, ' ');
}

}  // namespace

void append_formatted_line(std::string& line, const TemplateLayout& layout,
                           std::span<const TemplateItem> items) {
  TextGather out(line);
  const std::span<const TemplateField> fields = layout.fields();
  bool pending = false;  // whether `next` is a field the scan stopped at
  std::size_t next = 0;
  for (const TemplateItem& item : items) {
    if (!pending) {
      next = 0;
      out += layout.literal_before(0);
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
    // The text up to the next field, or after the last one.
    out += layout.literal_before(next);
  }
}

std::string format_template(std::string_view template_text, std::span<const TemplateItem> items) {
  const TemplateLayout layout(template_text);
  std::string out;
  out.reserve(template_text.size() + 16);
  append_formatted_line(out, layout, items);
  return out;
}

std::string format_number(const TemplateField& field, double x, NumberWidth width) {
  std::string out;
  append_numeric_field(out, field, x, exponent_letter(width));
  return out;
}

std::string format_text(const TemplateField& field, std::string_view s) {
  std::string line;
  {
    TextGather out(line);
    append_text(out, field, s);
  }
  return line;
}

}  // namespace lotwright
