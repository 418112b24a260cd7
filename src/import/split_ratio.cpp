/*
 * Reads the text on each side of the first colon as a count and divides the first by the second
 * exactly, so "3:2" becomes the fraction 3/2. The checks run in order: a side that is no number is
 * reported first, then a zero or negative side, then a quotient that cannot be held.
 */
#include "import/split_ratio.h"

#include "import/field_number.h"
#include "import/field_text.h"

namespace lotwright::importer {

SplitRatio read_split_ratio(std::string_view text) {
  text = trimmed(text);
  const std::size_t colon = text.find(':');
  const FieldNumber new_shares = read_field_number(text.substr(0, colon), NumberKind::count);
  // Without a colon the old side is 1, so "1.5" means 1.5 new shares for 1.
  const FieldNumber old_shares = colon == std::string_view::npos
                                     ? FieldNumber{ExactDecimal{false, 1, 0}, {}}
                                     : read_field_number(text.substr(colon + 1), NumberKind::count);
  if (!new_shares.value || !old_shares.value) {
    return {std::nullopt, "is not a ratio such as 2:1, 3:2 or 1.5"};
  }
  const auto positive = [](const ExactDecimal& value) {
    return !value.negative && !is_zero(value);
  };
  if (!positive(*new_shares.value) || !positive(*old_shares.value)) {
    return {std::nullopt, "is not above 0"};
  }
  const auto factor = divided(fraction_of(*new_shares.value), fraction_of(*old_shares.value));
  if (!factor) return {std::nullopt, "has terms too large to compute exactly"};
  return {factor, {}};
}

}  // namespace lotwright::importer
