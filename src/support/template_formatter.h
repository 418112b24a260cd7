// The template formatter: one line of text from a template with text and numeric fields
// and a list of items. Failures: "Illegal function call" (no field, a field over 24
// positions) and "Type mismatch" (an item of the wrong kind) as RunFailure.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace lotwright {

// The width a number had before it was widened to a double: it picks the exponent letter
// of the exponential form ("D" for a double, "E" for the narrower ones).
enum class NumberWidth { double_precision, single_precision, integer16 };

struct TemplateNumber {
  double value = 0.0;
  NumberWidth width = NumberWidth::double_precision;
};

using TemplateItem = std::variant<std::string, TemplateNumber>;

std::string format_template(std::string_view template_text, std::span<const TemplateItem> items);

}  // namespace lotwright
