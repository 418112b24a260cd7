#include "support/format/column_line.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "support/format/digit_text.h"
#include "support/format/exact_field_rounding.h"
#include "support/format/text_gather.h"

namespace lotwright {
namespace {

// 10^k, or the largest 64-bit number for 10^19 and beyond (no integer part shown reaches it).
std::uint64_t power_of_ten_or_most(int k) {
  std::uint64_t power = 1;
  for (int i = 0; i < k; ++i) {
    if (power > std::numeric_limits<std::uint64_t>::max() / 10) {
      return std::numeric_limits<std::uint64_t>::max();
    }
    power *= 10;
  }
  return power;
}

// The `decimals` digits (0 to 3) of fraction, below 10^decimals, ending just before `at`.
char* write_decimals_before(char* at, std::uint64_t fraction, int decimals) {
  switch (decimals) {
    case 3: {
      const std::uint64_t tens = fraction / 10;
      *--at = static_cast<char>('0' + (fraction - tens * 10));
      fraction = tens;
      [[fallthrough]];
    }
    case 2:
      *--at = digit_pairs[2 * fraction + 1];
      *--at = digit_pairs[2 * fraction];
      return at;
    case 1:
      *--at = static_cast<char>('0' + fraction);
      return at;
    default:
      return at;
  }
}

}  // namespace

std::optional<ColumnLayout::Column> ColumnLayout::column_of(const TemplateField& field) {
  Column column;
  column.kind = field.kind;
  if (field.kind == FieldKind::text) {
    if (field.whole_text || field.width > image_capacity) return std::nullopt;
    column.width = static_cast<std::uint8_t>(field.width);
    return column;
  }
  const bool plain = field.exponent_digits == 0 && !field.thousands && !field.dollar &&
                     !field.asterisk_fill && field.sign == SignPlacement::minus_in_front;
  column.has_point = field.has_point;
  const int decimals = field.has_point ? field.decimals : 0;
  if (!plain || decimals > 3) return std::nullopt;
  column.decimals = static_cast<std::uint8_t>(decimals);
  column.unit = power_of_ten_or_most(column.decimals);
  // A number fills at most the positions: its integer digits, and a minus in front of them.
  for (const bool negative : {false, true}) {
    const int room = field.positions - (negative ? 1 : 0);
    column.integer_limit[negative] = room < 0 ? 0 : power_of_ten_or_most(room);
    column.zero_before_point[negative] = room > 0;
  }
  column.width = static_cast<std::uint8_t>(field.positions + (field.has_point ? 1 : 0) +
                                           column.decimals);
  return column;
}

ColumnLayout::ColumnLayout(std::string_view template_text) : layout_(template_text) {
  const auto fields = layout_.fields();
  if (fields.size() > max_columns) return;
  image_.fill(' ');
  std::size_t length = 0;
  // Appends a piece of the image, false when the image would be too long.
  const auto append = [&](std::string_view piece) {
    if (piece.size() > image_capacity - length) return false;
    std::copy(piece.begin(), piece.end(), image_.begin() + static_cast<std::ptrdiff_t>(length));
    length += piece.size();
    return true;
  };
  for (std::size_t i = 0; i < fields.size(); ++i) {
    auto column = column_of(fields[i]);
    if (!column || !append(layout_.literal_before(i)) || column->width > image_capacity - length) {
      return;
    }
    column->start = static_cast<std::uint16_t>(length);
    length += column->width;  // blanks already
    column->end = static_cast<std::uint16_t>(length);
    columns_[i] = *column;
  }
  if (!append(layout_.literal_before(fields.size()))) return;
  column_count_ = fields.size();
  image_length_ = length;
}

void ColumnLine::text(std::string_view s) {
  if (next_ != end_ && next_->kind == FieldKind::text) {
    // The first `width` characters; a shorter text leaves the image's blanks after it.
    copy_short_text(line_.data() + next_->start, s.substr(0, next_->width));
    ++next_;
    return;
  }
  text_through_template_line(s);
}

void ColumnLine::number(double x, NumberWidth width) {
  if (next_ != end_ && next_->kind == FieldKind::number) {
    const ColumnLayout::Column& column = *next_;
    std::uint64_t kept = 0;
    bool negative = false;  // negative zero shows no minus
    if (const auto rounded = exact_field_rounding(x, column.decimals)) {
      kept = *rounded;
      negative = std::signbit(x);
    } else if (x != 0.0) {
      number_through_template_line(x, width);
      return;
    }
    const std::uint64_t integer_part = kept / column.unit;
    if (integer_part < column.integer_limit[negative]) {
      // Back to front from the field's end: the decimals, the point, the integer digits (a
      // 0 when there are none and a position is free), the minus; the image has blanks in
      // front.
      char* at = line_.data() + column.end;
      if (column.has_point) {
        at = write_decimals_before(at, kept - integer_part * column.unit, column.decimals);
        *--at = '.';
      }
      if (integer_part != 0) {
        at = write_digits_before(at, integer_part);
      } else if (column.zero_before_point[negative]) {
        *--at = '0';
      }
      if (negative) *--at = '-';
      ++next_;
      return;
    }
  }
  number_through_template_line(x, width);
}

void ColumnLine::go_through_template_line() {
  // What the columns hold so far is what TemplateLine gives for the same items: the line up
  // to the next field, or all of it after the last.
  const auto placed = static_cast<std::size_t>(next_ - layout_.columns_.data());
  if (placed > 0) {
    const std::size_t written =
        placed < layout_.column_count_ ? next_->start : layout_.image_length_;
    text_.assign(line_.data(), written);
  }
  template_line_.emplace(text_, layout_.layout(), placed);
  end_ = next_;
}

void ColumnLine::text_through_template_line(std::string_view s) {
  if (!template_line_) go_through_template_line();
  template_line_->text(s);
}

void ColumnLine::number_through_template_line(double x, NumberWidth width) {
  if (!template_line_) go_through_template_line();
  template_line_->number(x, width);
}

std::string_view ColumnLine::finish_through_template_line() {
  if (!template_line_) go_through_template_line();
  template_line_.reset();  // which hands the line to text_
  return text_;
}

}  // namespace lotwright
