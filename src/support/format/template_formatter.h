// The template formatter: one line of text from a template with text and numeric fields
// and a list of items. Failures: "Illegal function call" (an empty template, no field, a
// field over 24 positions) and "Type mismatch" (an item of the wrong kind) as RunFailure.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "support/format/internal/template_scan.h"
#include "support/format/internal/text_gather.h"
#include "support/format/template_layout.h"

namespace lotwright {

// The width a number had before it was widened to a double: it picks the exponent letter
// of the exponential form ("D" for a double, "E" for the narrower ones).
enum class NumberWidth { double_precision, single_precision, integer16 };

struct TemplateNumber {
  double value = 0.0;
  NumberWidth width = NumberWidth::double_precision;
};

using TemplateItem = std::variant<std::string, TemplateNumber>;

// The items take the template's fields in order. The literal text before the first field
// comes out with the first item, the text after a field right after that field's item; an
// item left over after the last field starts the template again on the same line, and the
// fields left over when the items run out are not written, nor anything from the first of
// them on. The whole template is scanned before the first item is placed, so a template
// without a field or with a field over its limit fails whatever the items (even none).
// The line has no line end; the formatter never breaks it, however wide it grows.
//
// Numeric fields, for the options the report does not use:
//   - "," separators count from the point, one per three integer digits shown; each ","
//     written in the template is a position, so "#,###" holds 1,234 exactly.
//   - "+" in front: "+" or "-" directly before the number; "-" or "+" behind: the sign goes
//     after the decimals ("-" or a blank, "+" or "-"), and the number may fill the positions.
//     A minus of a value that rounds to zero is kept in every placement.
//   - "$$" and "**$": the "$" comes directly before the digits, after a sign in front;
//     "**": the free positions in front (only those) show "*"; a "%" form has none.
//   - "^^^^"/"^^^^^": the exponential form always, from the 16-digit form (the decimals of
//     the field set the digits shown, not a rounding of the fixed form), with "D"/"E", the
//     sign's place in front, and a two- or three-digit exponent; zero shows the exponent +00.
//   - Exponential forms of fields with fewer than two positions: no digit before the point
//     when the field has decimals (" .12D+05"), one when it has none (" 1D+05"); when that
//     text is wider than the field (".##^^^^", "#^^^^") it goes behind a "%" like any number
//     that does not fit.
//   - Infinities and NaN, which the report never passes, are written as "%INF", "%-INF" and
//     "%NAN", whatever the field.
std::string format_template(std::string_view template_text, std::span<const TemplateItem> items);

// The same line from a template scanned once, appended to `out`: for a template that formats
// many lines.
void append_formatted_line(std::string& out, const TemplateLayout& layout,
                           std::span<const TemplateItem> items);

// The same line item by item, for a caller that knows the kind of each: append_formatted_line
// with the same items gives the same text (its failures too), without a list of items. The
// line reaches `out` when the TemplateLine ends.
class TemplateLine {
 public:
  TemplateLine(std::string& out, const TemplateLayout& layout) : out_(out), layout_(layout) {}
  // A line of which the first `placed` items, as many as the fields or fewer, are already in
  // `out`, with the literal text after the last of them.
  TemplateLine(std::string& out, const TemplateLayout& layout, std::size_t placed)
      : out_(out),
        layout_(layout),
        pending_(placed > 0 && placed < layout.fields().size()),
        next_(placed) {}

  void text(std::string_view s);
  void number(double x, NumberWidth width = NumberWidth::double_precision);

 private:
  // The field the next item takes, "Type mismatch" when it is not of `kind`.
  const TemplateField& next_field(FieldKind kind);
  void end_item();
  void append_literal(std::size_t i);

  TextGather out_;
  const TemplateLayout& layout_;
  bool pending_ = false;  // whether next_ is a field the scan stopped at
  std::size_t next_ = 0;
};

// The text of one numeric field (within its limit) for x.
std::string format_number(const TemplateField& field, double x,
                          NumberWidth width = NumberWidth::double_precision);

// The text of one text field: the first w characters of s, or s and blanks up to w; all of
// s for a field without width.
std::string format_text(const TemplateField& field, std::string_view s);

}  // namespace lotwright
