// The numbers of an export's fields, in the forms brokers write them: an optional sign, or
// parentheses for a negative value; for money a currency sign ($, €, £, ¥) or a currency code
// (USD, EUR) before or after the digits; digits with a decimal mark, a point or a comma as the
// export writes it, and before the mark groups of three set apart by the other of the two, a
// blank or an apostrophe (1,234.56; 1.234,56; 1 234,56; 1'234.56); an exponent (1.5E3). A
// field of "-" or "--" is empty. Anything else (a percent sign, letters, groups of other
// sizes, more than 18 significant digits) is refused rather than guessed.
#pragma once

#include <optional>
#include <string_view>

#include "import/exact_decimal.h"

namespace lotwright::importer {

enum class NumberKind {
  money,  // amounts and prices: a currency is allowed
  count,  // shares and the terms of a split's ratio
};

enum class DecimalMark { point, comma };

struct FieldNumber {
  std::optional<ExactDecimal> value;
  std::string_view problem;  // why there is no value, in words that follow the field's name
};

// Whether the field holds no number: nothing but blanks, or a dash that stands for nothing.
bool is_empty_number(std::string_view text);

// The number of a field, blanks around it ignored.
FieldNumber read_field_number(std::string_view text, NumberKind kind,
                              DecimalMark mark = DecimalMark::point);

// What a number's form tells of its decimal mark: 12,5 and 1.234,56 a comma, 2000.00 and
// 1,234.56 a point; 1,234 and 1.234 could be either (a thousand and more, or one and a bit);
// 100 tells nothing.
enum class MarkEvidence { none, point, comma, either };
MarkEvidence decimal_mark_evidence(std::string_view text);

}  // namespace lotwright::importer
