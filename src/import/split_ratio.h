// The ratio of a stock split: "2:1", "3:2" or "4 for 1" (new shares for old ones), or the new
// shares per old share as one number ("1.5"). A reverse split is a ratio below 1 ("1:10",
// "0.1").
#pragma once

#include <optional>
#include <string_view>

#include "import/exact_fraction.h"
#include "import/field_number.h"

namespace lotwright::importer {

struct SplitRatio {
  std::optional<Fraction> factor;  // new shares per old share, above 0
  std::string_view problem;        // why there is none, in words that follow the field's name
};

SplitRatio read_split_ratio(std::string_view text, DecimalMark mark = DecimalMark::point);

// Whether the text is written as two terms, "2:1" or "4 for 1", rather than as one number:
// in a split row's shares field one number is the shares the split gives, not a ratio.
bool is_written_as_ratio(std::string_view text);

}  // namespace lotwright::importer
