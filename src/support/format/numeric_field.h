// The text of a numeric template field: a number set right-aligned into the field's
// positions, rounded half up on its decimal digits to the field's decimals, or, when it does
// not fit, written wider behind a "%" in full or in exponential form.
#pragma once

#include <string>

#include "support/format/decimal_form.h"
#include "support/format/internal/template_scan.h"
#include "support/format/internal/text_gather.h"

namespace lotwright {

// Appends the text of `field` (a numeric field within its limit) for x. exponent_letter is
// 'D' for a double and 'E' for a number widened from a narrower type. Infinities and NaN,
// which have no digits, are written as "%INF", "%-INF" and "%NAN".
void append_numeric_field(std::string& out, const TemplateField& field, double x,
                          char exponent_letter);

// The same into a line being gathered.
void append_numeric_field(TextGather& out, const TemplateField& field, double x,
                          char exponent_letter);

// The same for a number already in decimal form.
void append_decimal_field(std::string& out, const TemplateField& field, const DecimalForm& form,
                          char exponent_letter);

}  // namespace lotwright
