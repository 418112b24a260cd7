// The numbers of an export's fields, in the forms brokers write them where the form is
// unambiguous: an optional sign, or parentheses for a negative value; for money a currency
// sign ($, €, £, ¥) before the digits; digits with a decimal point and, before the point,
// commas between groups of three. Anything else (a decimal comma, an exponent, a percent
// sign, letters, blanks inside) is refused rather than guessed.
#pragma once

#include <optional>
#include <string_view>

#include "import/exact_decimal.h"

namespace lotwright::importer {

enum class NumberKind {
  money,  // amounts and prices: a currency sign is allowed
  count,  // shares and the terms of a split's ratio
};

struct FieldNumber {
  std::optional<ExactDecimal> value;
  std::string_view problem;  // why there is no value, in words that follow the field's name
};

// The number of a field, blanks around it ignored.
FieldNumber read_field_number(std::string_view text, NumberKind kind);

}  // namespace lotwright::importer
