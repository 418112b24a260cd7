// A template read once: its fields in order and the literal text before, between and after
// them, its "_" escapes already resolved. A template that formats many lines (every line of
// a report) is scanned only when its layout is made.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "support/format/internal/template_scan.h"

namespace lotwright {

class TemplateLayout {
 public:
  // Scans the whole template. Fails with RunFailure "Illegal function call" when it has no
  // field or a numeric field over its limit.
  explicit TemplateLayout(std::string_view template_text);

  // The fields in order; never empty.
  std::span<const TemplateField> fields() const { return fields_; }
  // The literal text in front of field i (i = 0: the template's start), and for i equal to
  // the number of fields the text after the last field. Its storage goes on for at least
  // literal_reach characters from its start, so that a short piece can be copied as one
  // block of that size.
  static constexpr std::size_t literal_reach = 16;
  std::string_view literal_before(std::size_t i) const {
    return {literals_.data() + literal_starts_[i], literal_starts_[i + 1] - literal_starts_[i]};
  }

 private:
  std::vector<TemplateField> fields_;
  std::string literals_;  // every literal piece, one after the other, then literal_reach blanks
  std::vector<std::size_t> literal_starts_;  // where each piece starts, and the end
};

}  // namespace lotwright
