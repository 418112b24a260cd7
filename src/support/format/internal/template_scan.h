// The template scanner: reads a template once, from its first character, and yields its
// fields in order with where each lies. Everything between two fields is literal text; the
// scanner only steps over it ("_" takes the next character with it) and does not copy it.
// Internal to the format: offered because template_layout.h gives the fields it scanned.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace lotwright {

enum class FieldKind : std::uint8_t { text, number };

// Where a numeric field shows its sign. In front: "-" only for a minus (the ordinary field)
// or always "+" or "-" (a "+" before the field). Behind: "-" or a blank (a "-" after the
// field), "+" or "-" (a "+" after it).
enum class SignPlacement : std::uint8_t {
  minus_in_front,
  plus_in_front,
  minus_behind,
  plus_behind
};

// The limit of a numeric field: positions, plus decimals + 1 with a point, at most 24.
constexpr int max_field_positions = 24;

// One field of a template.
struct TemplateField {
  FieldKind kind = FieldKind::text;
  std::size_t start = 0;  // its first character in the template
  std::size_t end = 0;    // one past its last character

  // Text field: "\" n blanks "\" has width n + 2, "!" width 1; "&" takes the whole text.
  bool whole_text = false;
  std::size_t width = 0;

  // Numeric field. positions (p) counts every character before the point: each "#", each
  // ",", the "$$", "**" or "**$" that starts it and a "+" before it; a sign written behind the
  // field and the carets are not positions.
  int positions = 0;
  bool has_point = false;
  int decimals = 0;        // d, the "#" after the point
  bool thousands = false;  // a "," among the positions
  SignPlacement sign = SignPlacement::minus_in_front;
  bool dollar = false;         // "$$" or "**$": a "$" directly in front of the number
  bool asterisk_fill = false;  // "**" or "**$": free leading positions show "*"
  int exponent_digits = 0;     // "^^^^": 2, "^^^^^": 3; 0 gives the exponential form only
                               // to a number too wide for the field
  bool within_limit() const {
    return positions + (has_point ? decimals + 1 : 0) <= max_field_positions;
  }
  // The ordinary numeric field of a report column: digits, a point and decimals, a minus in
  // front and no other option.
  bool is_plain() const {
    return kind == FieldKind::number && exponent_digits == 0 && !thousands && !dollar &&
           !asterisk_fill && sign == SignPlacement::minus_in_front;
  }
};

// How the characters of a template are read:
//   "\" n blanks "\"   text field of width n + 2 ("\" without its closing "\" is literal)
//   "!"  "&"           text field of width 1, of the whole text
//   "#", or "." followed by "#"   numeric field; "#" before its point are positions, "#"
//                      after it decimals; a "." directly after its positions is its point
//   "$$" "**" "**$"    start a numeric field (two, two and three positions)
//   "+" followed by a numeric field   the field's sign, in front
//   "," among the positions, followed by more "#" or by the point   a digit-group separator
//   "^^^^" "^^^^^" after the digits (or the point)   the exponential form, always
//   "-" or "+" after all that (not after a field with a "+" in front)   the sign, behind
//   "_" x              x is literal, whatever it is; a "_" that ends the template is literal
//   anything else      literal; so are a single "$" or "*", a "+" not before a field, a ","
//                      not followed by "#" or a point, and fewer than four carets
class TemplateScanner {
 public:
  explicit TemplateScanner(std::string_view template_text) : text_(template_text) {}

  // The next field after the previous one, or none when only literal text is left.
  std::optional<TemplateField> next_field();

 private:
  std::optional<TemplateField> text_field_at(std::size_t start) const;
  std::optional<TemplateField> numeric_field_at(std::size_t start) const;
  bool starts_number(std::size_t at) const;
  char at(std::size_t i) const { return i < text_.size() ? text_[i] : '\0'; }
  bool has(std::size_t i, std::string_view s) const {
    return i <= text_.size() && text_.substr(i).starts_with(s);
  }

  std::string_view text_;
  std::size_t position_ = 0;
};

}  // namespace lotwright
