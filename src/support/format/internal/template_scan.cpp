/*
 * Walks a template from left to right, passing over literal characters and returning one described
 * field per call until none is left. The scan position is the only state that changes between
 * calls, and it moves forward only. At a character that can open a field, the text reading is
 * tried first, then the numeric one; both work from a given start without moving the position, so
 * a failed try costs one literal character. Reads past the end give a null character, which ends
 * the lookahead loops.
 */
#include "support/format/internal/template_scan.h"

#include <algorithm>

namespace lotwright {
namespace {

// A count over the limit is kept as the limit + 1: the field fails whatever its true size,
// and no template length can overflow the sums of within_limit.
int clamp_count(std::size_t count) {
  return static_cast<int>(std::min<std::size_t>(count, max_field_positions + 1));
}

// Only these characters can start a field; every other one is literal at once.
bool may_start_field(char c) {
  // Has to list each character that text_field_at or numeric_field_at accepts first; a start left
  // out here would be skipped as literal without being tried.
  switch (c) {
    case '\\':
    case '!':
    case '&':
    case '#':
    case '.':
    case '$':
    case '*':
    case '+':
      return true;
    default:
      return false;
  }
}

}  // namespace

std::optional<TemplateField> TemplateScanner::next_field() {
  while (position_ < text_.size()) {
    const std::size_t start = position_;
    if (text_[start] == '_') {
      position_ += start + 1 < text_.size() ? 2 : 1;
      continue;
    }
    if (!may_start_field(text_[start])) {
      ++position_;
      continue;
    }
    auto field = text_field_at(start);
    if (!field) field = numeric_field_at(start);
    if (field) {
      // The end lies at least one character past the start, so each call makes progress.
      position_ = field->end;
      return field;
    }
    ++position_;
  }
  return std::nullopt;
}

std::optional<TemplateField> TemplateScanner::text_field_at(std::size_t start) const {
  TemplateField field;
  field.kind = FieldKind::text;
  field.start = start;
  switch (text_[start]) {
    case '!':
      field.width = 1;
      field.end = start + 1;
      return field;
    case '&':
      field.whole_text = true;
      field.end = start + 1;
      return field;
    case '\\': {
      std::size_t close = start + 1;
      while (at(close) == ' ') ++close;
      if (at(close) != '\\') return std::nullopt;
      field.end = close + 1;
      field.width = field.end - start;
      return field;
    }
    default:
      return std::nullopt;
  }
}

bool TemplateScanner::starts_number(std::size_t i) const {
  return at(i) == '#' || (at(i) == '.' && at(i + 1) == '#') || has(i, "$$") || has(i, "**");
}

std::optional<TemplateField> TemplateScanner::numeric_field_at(std::size_t start) const {
  TemplateField field;
  field.kind = FieldKind::number;
  field.start = start;
  std::size_t i = start;
  std::size_t positions = 0;
  if (at(i) == '+') {
    if (!starts_number(i + 1)) return std::nullopt;
    field.sign = SignPlacement::plus_in_front;
    ++positions;
    ++i;
  } else if (!starts_number(i)) {
    return std::nullopt;
  }

  // The longest opening is tested first: with "**" ahead of it, the "$" of "**$" would end the
  // field.
  if (has(i, "**$")) {
    field.asterisk_fill = true;
    field.dollar = true;
    positions += 3;
    i += 3;
  } else if (has(i, "**")) {
    field.asterisk_fill = true;
    positions += 2;
    i += 2;
  } else if (has(i, "$$")) {
    field.dollar = true;
    positions += 2;
    i += 2;
  }

  // Positions before the point; a "," belongs to them only with more digits or the point
  // after it, so "##, ##" stays two fields with ", " between them.
  for (;;) {
    if (at(i) == '#') {
      ++positions;
      ++i;
      continue;
    }
    if (at(i) == ',' && positions > 0) {
      // A run of commas is taken or left whole. In "#,###.##" the comma counts, giving 5 positions
      // and 2 decimals, 8 characters against the limit.
      std::size_t after = i;
      while (at(after) == ',') ++after;
      if (at(after) == '#' || at(after) == '.') {
        field.thousands = true;
        positions += after - i;
        i = after;
        continue;
      }
    }
    break;
  }
  field.positions = clamp_count(positions);

  // No "#" is needed after the point here: "##." has a point and 0 decimals.
  if (at(i) == '.') {
    field.has_point = true;
    const std::size_t first_decimal = ++i;
    while (at(i) == '#') ++i;
    field.decimals = clamp_count(i - first_decimal);
  }

  std::size_t carets = 0;
  while (at(i + carets) == '^') ++carets;
  // A sixth caret stays behind as literal text.
  if (carets >= 5) {
    field.exponent_digits = 3;
    i += 5;
  } else if (carets == 4) {
    field.exponent_digits = 2;
    i += 4;
  }

  // The sign is taken even when another field follows: "##+##" gives "##+" and then "##". After a
  // "+" in front, it stays literal.
  if (field.sign == SignPlacement::minus_in_front && (at(i) == '-' || at(i) == '+')) {
    field.sign = at(i) == '-' ? SignPlacement::minus_behind : SignPlacement::plus_behind;
    ++i;
  }
  field.end = i;
  return field;
}

}  // namespace lotwright
