/*
 * Fills a template's fields with items in order, gathering one line of text. Each item takes the
 * same path: next_field finds its field and checks the kind, the field's text is appended, and
 * end_item moves on and adds the literal text behind it. next_ and pending_ carry the position
 * between items, so those steps must keep this order.
 */
#include "support/format/template_formatter.h"

#include <algorithm>
#include <cstddef>

#include "support/format/numeric_field.h"
#include "support/run/run_failure.h"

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
  // With width 5, "abc" gives "abc" and two blanks, and "abcdefg" gives "abcde"; the minimum also
  // keeps the unsigned subtraction below from wrapping.
  const std::size_t shown = std::min(s.size(), field.width);
  out += s.substr(0, shown);
  out.append(field.width - shown, ' ');
}

}  // namespace

const TemplateField& TemplateLine::next_field(FieldKind kind) {
  // Not pending means either a fresh line or one past its last field; both start at field 0, so
  // items 1 and 2 in "A#B" give "A1BA2B".
  if (!pending_) {
    next_ = 0;
    append_literal(0);
  }
  const TemplateField& field = layout_.fields()[next_];
  if (field.kind != kind) fail(FailureNumber::type_mismatch);
  return field;
}

void TemplateLine::append_literal(std::size_t i) {
  const std::string_view literal = layout_.literal_before(i);
  // The blanks that end the layout's literals keep a full block readable even from the last piece.
  if (literal.size() <= TemplateLayout::literal_reach) {
    out_.append_within<TemplateLayout::literal_reach>(literal);
  } else {
    out_ += literal;
  }
}

void TemplateLine::end_item() {
  ++next_;
  // After the last of two fields next_ is 2, still a valid index for the closing literal.
  pending_ = next_ < layout_.fields().size();
  // The text up to the next field, or after the last one.
  append_literal(next_);
}

void TemplateLine::text(std::string_view s) {
  append_text(out_, next_field(FieldKind::text), s);
  end_item();
}

void TemplateLine::number(double x, NumberWidth width) {
  append_numeric_field(out_, next_field(FieldKind::number), x, exponent_letter(width));
  end_item();
}

void append_formatted_line(std::string& out, const TemplateLayout& layout,
                           std::span<const TemplateItem> items) {
  TemplateLine line(out, layout);
  for (const TemplateItem& item : items) {
    if (const auto* text = std::get_if<std::string>(&item)) {
      line.text(*text);
    } else {
      const auto& number = std::get<TemplateNumber>(item);
      line.number(number.value, number.width);
    }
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
    // The inner scope ends the gather, which hands its text to line before line is returned.
    TextGather out(line);
    append_text(out, field, s);
  }
  return line;
}

}  // namespace lotwright
