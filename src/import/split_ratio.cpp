/*
 * Reads a split ratio by cutting the text at a joint, reading each side as a number and dividing
 * new by old as exact fractions. read_split_ratio and is_written_as_ratio share the same cut, so
 * they agree on what counts as two terms.
 */
#include "import/split_ratio.h"

#include <array>

#include "import/field_number.h"
#include "import/field_text.h"

namespace lotwright::importer {
namespace {

// What stands between the terms: "2:1", "4 for 1", "4-for-1".
constexpr std::array<std::string_view, 3> term_joints{":", " for ", "-for-"};

struct Terms {
  std::string_view new_shares;
  std::optional<std::string_view> old_shares;
};

// Where `joint` stands in `text`, letters in any case.
std::size_t find_joint(std::string_view text, std::string_view joint) {
  // Adding to i, rather than subtracting the sizes, keeps a text shorter than the joint from
  // wrapping round. Only `text` is lowered, so a joint must be given in lower case.
  for (std::size_t i = 0; i + joint.size() <= text.size(); ++i) {
    std::size_t k = 0;
    while (k < joint.size() && lower_ascii(text[i + k]) == joint[k]) ++k;
    if (k == joint.size()) return i;
  }
  return std::string_view::npos;
}

Terms terms_of(std::string_view text) {
  // Joints are tried in table order, each at its first place: 2:1:1 gives 2 and 1:1.
  for (const std::string_view joint : term_joints) {
    const std::size_t at = find_joint(text, joint);
    if (at != std::string_view::npos) {
      return {text.substr(0, at), text.substr(at + joint.size())};
    }
  }
  return {text, std::nullopt};
}

}  // namespace

bool is_written_as_ratio(std::string_view text) {
  // Only the joint is looked for; the terms need not be numbers here.
  return terms_of(trimmed(text)).old_shares.has_value();
}

SplitRatio read_split_ratio(std::string_view text, DecimalMark mark) {
  const Terms terms = terms_of(trimmed(text));
  const FieldNumber new_shares = read_field_number(terms.new_shares, NumberKind::count, mark);
  const FieldNumber old_shares = terms.old_shares
                                     ? read_field_number(*terms.old_shares, NumberKind::count, mark)
                                     : FieldNumber{make_decimal(false, 1, 0), {}};
  if (!new_shares.value || !old_shares.value) {
    return {std::nullopt, "is not a ratio such as 2:1, 3:2, 4 for 1 or 1.5"};
  }
  const auto positive = [](const ExactDecimal& value) {
    return !value.negative && !is_zero(value);
  };
  if (!positive(*new_shares.value) || !positive(*old_shares.value)) {
    return {std::nullopt, "is not above 0"};
  }
  // 3:2 gives 3/2 and 1:10 gives 1/10; a zero term was turned away above, so nothing is divided by
  // it.
  const auto factor = divided(fraction_of(*new_shares.value), fraction_of(*old_shares.value));
  if (!factor) return {std::nullopt, "has terms too large to compute exactly"};
  return {factor, {}};
}

}  // namespace lotwright::importer
