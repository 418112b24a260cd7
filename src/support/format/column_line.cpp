#include "support/format/column_line.h"

#include <algorithm>
#include <limits>

#include "support/format/internal/digit_text.h"

namespace lotwright {
namespace {

// 10^k, and the largest 64-bit number for 10^20 and beyond (no integer part shown reaches it).
std::uint64_t power_of_ten_or_most(int k) {
  return k < static_cast<int>(integer_powers_of_ten.size())
             ? integer_powers_of_ten[static_cast<std::size_t>(k)]
             : std::numeric_limits<std::uint64_t>::max();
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
  column.has_point = field.has_point;
  const int decimals = field.has_point ? field.decimals : 0;
  if (!field.is_plain() || decimals > 3) return std::nullopt;
  column.decimals = static_cast<std::uint8_t>(decimals);
  // A number fills at most the positions: its integer digits, and a minus in front of them.
  for (const bool negative : {false, true}) {
    const int room = field.positions - (negative ? 1 : 0);
    column.integer_limit[negative] = room < 0 ? 0 : power_of_ten_or_most(room);
    column.zero_before_point[negative] = room > 0;
  }
  column.width =
      static_cast<std::uint8_t>(field.positions + (field.has_point ? 1 : 0) + column.decimals);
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
