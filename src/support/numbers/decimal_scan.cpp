#include "support/numbers/decimal_scan.h"

#include <array>
#include <optional>

#include "support/numbers/internal/number_characters.h"

namespace lotwright {
namespace {

using number_grammar::is_any_of;

constexpr int significant_digits = 18;
constexpr int exponent_limit = 32767;

constexpr std::array<std::uint64_t, significant_digits + 1> powers_of_ten = [] {
  std::array<std::uint64_t, significant_digits + 1> powers{};
  std::uint64_t power = 1;
  for (std::uint64_t& p : powers) {
    p = power;
    power *= 10;
  }
  return powers;
}();

// Where the reading stands: the next character to look at, and the end of what is taken so
// far. Blanks are passed over wherever they stand, but taken only with what follows them, so
// that the blanks after a number are not taken.
class Cursor {
 public:
  Cursor(std::string_view text, std::size_t start)
      : at_(text.data() + start), last_(text.data() + text.size()), taken_(at_) {}

  // The character at the cursor, or '\0' at the end of the text (a NUL in the text is no part
  // of a number either, so the two need not be told apart).
  char current() const { return at_ != last_ ? *at_ : '\0'; }
  // The value of the digit at the cursor, or 10 or more for any other character and the end.
  unsigned digit() const { return at_ != last_ ? number_grammar::digit_of(*at_) : 10; }

  void skip_blanks() {
    while (at_ != last_ && number_grammar::is_blank_within_number(*at_)) ++at_;
  }
  // Moves past the character at the cursor, which take_stepped() then takes: a run of digits
  // is stepped through without a look for blanks after each.
  void step() { ++at_; }
  // Takes what the cursor has moved past, and passes over the blanks after it.
  void take_stepped() {
    taken_ = at_;
    skip_blanks();
  }
  void take() {
    step();
    take_stepped();
  }
  std::size_t taken_from(std::string_view text) const {
    return static_cast<std::size_t>(taken_ - text.data());
  }

 private:
  const char* at_;
  const char* last_;
  const char* taken_;
};

// An optional sign; whether it is a minus.
bool take_sign(Cursor& cursor) {
  const char c = cursor.current();
  if (!is_any_of(c, number_grammar::sign)) return false;
  cursor.take();
  return c == '-';
}

// What the digits and the point before any exponent part give.
struct Digits {
  bool has_digit = false;
  bool has_point = false;
  bool second_point = false;  // a second "." ended the number before any exponent part
  // I of the number's position (see point_exponent): the digits from the first significant
  // one up to the point, or minus the zeros between the point and the first significant one.
  int position = 0;
  int kept = 0;         // significant digits in m
  std::uint64_t m = 0;  // the first 18 of them; not 0 exactly when a significant one has come
};

// Digits with at most one point among them.
Digits take_digits(Cursor& cursor) {
  Digits d;
  for (;;) {
    unsigned digit = cursor.digit();
    if (digit < 10) {
      d.has_digit = true;
      do {  // a run of digits without blanks
        if (d.m == 0 && digit == 0) {
          if (d.has_point) --d.position;  // a zero between the point and the first digit
        } else {
          if (!d.has_point) ++d.position;
          if (d.kept < significant_digits) {  // later digits count for the position only
            d.m = d.m * 10 + digit;
            ++d.kept;
          }
        }
        cursor.step();
      } while ((digit = cursor.digit()) < 10);
      cursor.take_stepped();
      continue;
    }
    if (!is_any_of(cursor.current(), number_grammar::point)) return d;
    if (!d.has_point) {
      d.has_point = true;
      cursor.take();
      continue;
    }
    // A second point ends the number, so no exponent part follows (a type suffix may); it is
    // taken only when no digit came before it.
    d.second_point = true;
    if (!d.has_digit) cursor.take();
    return d;
  }
}

// The exponent part: an E or D, an optional sign and digits, whose value saturates at
// magnitude 32767. Nothing when no exponent letter stands at the cursor.
std::optional<int> take_exponent(Cursor& cursor) {
  if (!is_any_of(cursor.current(), number_grammar::exponent_letter)) return std::nullopt;
  cursor.take();
  const bool negative = take_sign(cursor);
  int exponent = 0;
  for (unsigned digit = 0; (digit = cursor.digit()) < 10; cursor.take()) {
    // Once past 3276, or when the digit would reach 32768, it stays at 32767.
    const int next = exponent * 10 + static_cast<int>(digit);
    exponent = exponent > 3276 || next > exponent_limit ? exponent_limit : next;
  }
  return negative ? -exponent : exponent;
}

// The type suffix at the cursor, or '\0'.
char take_suffix(Cursor& cursor) {
  const char c = cursor.current();
  if (!is_any_of(c, number_grammar::type_suffix)) return '\0';
  cursor.take();
  return c;
}

}  // namespace

DecimalText scan_decimal(std::string_view text, std::size_t start) {
  // The reading's state stays in locals until the result is formed, so that no store can be
  // taken to alias the text.
  Cursor cursor(text, start);
  cursor.skip_blanks();
  const bool negative = take_sign(cursor);
  const Digits d = take_digits(cursor);
  const std::optional<int> exponent = d.second_point ? std::nullopt : take_exponent(cursor);
  const char suffix = take_suffix(cursor);

  DecimalText result;
  result.negative = negative;
  result.has_digit = d.has_digit;
  result.has_point = d.has_point;
  if (d.m != 0) {
    result.significand = d.m * powers_of_ten[static_cast<std::size_t>(significant_digits - d.kept)];
    result.point_exponent = d.position - significant_digits;
    // Without a point every digit from the first significant one is kept up to 18 of them:
    // up to 10 digits are m itself, more reach 2^32.
    if (!d.has_point) result.digits_value = d.position <= 10 ? d.m : digits_value_cap;
  }
  result.has_exponent_letter = exponent.has_value();
  result.exponent = exponent.value_or(0);
  result.suffix = suffix;
  result.end = cursor.taken_from(text);
  return result;
}

}  // namespace lotwright
