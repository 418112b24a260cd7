// Lines of a template whose fields are all fixed columns (text fields of a set width, numeric
// fields of digits, a point, up to 3 decimals and a minus in front): the template's literal
// text with blanks where the fields go is laid out once, and a line is that image with each
// item written into its field's columns. A line whose items do not all go into their columns
// (a number too wide for them or without the shorter rounding, an item of the other kind,
// fewer or more items than fields) is formatted by TemplateLine from the same items, so that
// the text, and any failure, is what TemplateLine gives: the line so far is the same in both.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "support/format/internal/exact_field_rounding.h"
#include "support/format/internal/plain_field.h"
#include "support/format/internal/text_gather.h"
#include "support/format/template_formatter.h"
#include "support/format/template_layout.h"

namespace lotwright {

class ColumnLayout {
 public:
  // A template with at most this many fields, whose line is at most image_capacity
  // characters, can have an image.
  static constexpr std::size_t max_columns = 8;
  static constexpr std::size_t image_capacity = 80;

  // Scans the whole template; fails as TemplateLayout does.
  explicit ColumnLayout(std::string_view template_text);

  const TemplateLayout& layout() const { return layout_; }
  // Whether every field is a fixed column, so that lines can be written over the image.
  bool has_image() const { return column_count_ > 0; }

 private:
  friend class ColumnLine;

  // Where one field goes in the image, and what its numbers need that is the same for every
  // line.
  struct Column {
    FieldKind kind = FieldKind::text;
    bool has_point = false;                        // number: a point, then `decimals` digits
    std::uint8_t width = 0;                        // its characters
    std::uint8_t decimals = 0;                     // number: 0 to 3, 0 without a point
    std::uint16_t start = 0;                       // its first character in the line
    std::uint16_t end = 0;                         // one past its last
    std::array<std::uint64_t, 2> integer_limit{};  // integer parts below [negative] fit
    std::array<bool, 2> zero_before_point{};       // an integer part 0 shows "0" [negative]
  };
  static std::optional<Column> column_of(const TemplateField& field);

  TemplateLayout layout_;
  std::array<Column, max_columns> columns_{};
  std::size_t column_count_ = 0;  // one per field, or none without an image
  std::array<char, image_capacity> image_{};
  std::size_t image_length_ = 0;
};

// One line, item by item as TemplateLine takes them. Its text is what finish() returns.
class ColumnLine {
 public:
  explicit ColumnLine(const ColumnLayout& layout)
      : layout_(layout),
        next_(layout.columns_.data()),
        end_(layout.columns_.data() + layout.column_count_) {
    if (layout.has_image()) {
      line_ = layout.image_;
    } else {
      go_through_template_line();
    }
  }

  void text(std::string_view s);
  void number(double x, NumberWidth width = NumberWidth::double_precision);

  // Ends the line and gives its text, valid while the ColumnLine lives. Call it once.
  std::string_view finish() {
    if (!template_line_ && next_ == layout_.columns_.data() + layout_.column_count_) {
      return {line_.data(), layout_.image_length_};
    }
    return finish_through_template_line();
  }

 private:
  // From here on the line is TemplateLine's, which goes on from the items placed so far.
  void go_through_template_line();
  void text_through_template_line(std::string_view s);
  void number_through_template_line(double x, NumberWidth width);
  std::string_view finish_through_template_line();

  const ColumnLayout& layout_;
  const ColumnLayout::Column* next_;  // the column of the next item
  const ColumnLayout::Column* end_;   // past the last, or next_ once through TemplateLine
  std::array<char, ColumnLayout::image_capacity> line_;
  std::string text_;
  std::optional<TemplateLine> template_line_;
};

// The fast paths are defined here, so that a caller's every item inlines them.

inline void ColumnLine::text(std::string_view s) {
  if (next_ != end_ && next_->kind == FieldKind::text) {
    // The first `width` characters; a shorter text leaves the image's blanks after it.
    copy_short_text(line_.data() + next_->start, s.substr(0, next_->width));
    ++next_;
    return;
  }
  text_through_template_line(s);
}

inline void ColumnLine::number(double x, NumberWidth width) {
  if (next_ != end_ && next_->kind == FieldKind::number) {
    const ColumnLayout::Column& column = *next_;
    std::uint64_t kept = 0;
    bool negative = false;  // negative zero shows no minus
    // The decimals of a column are 0 to 3; the mask lets the compiler drop the checks of that.
    if (const auto rounded = exact_field_rounding(x, column.decimals & 3)) {
      kept = *rounded;
      negative = std::signbit(x);
    } else if (x != 0.0) {
      number_through_template_line(x, width);
      return;
    }
    const PlainParts parts = split_at_point(kept, column.decimals & 3);
    if (parts.integer_part < column.integer_limit[negative]) {
      // From the field's end, over the image's blanks.
      write_plain_number_before(line_.data() + column.end, parts, column.decimals & 3,
                                column.has_point, column.zero_before_point[negative], negative);
      ++next_;
      return;
    }
  }
  number_through_template_line(x, width);
}

}  // namespace lotwright
