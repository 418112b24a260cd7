#include "support/decimal_scan.h"

#include <array>

namespace lotwright {
namespace {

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

constexpr bool is_blank(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
constexpr bool is_digit(int c) {
  return c >= '0' && c <= '9';
}

// The characters of the text with the blanks passed over; `end` moves only when a character
// is taken, so blanks after the number are not part of it.
class BlankSkippingReader {
 public:
  BlankSkippingReader(std::string_view text, std::size_t start) : text_(text), index_(start) {}

  // The next character that is not a blank, or -1 at the end of the text.
  int peek() {
    while (index_ < text_.size() && is_blank(static_cast<unsigned char>(text_[index_]))) ++index_;
    return index_ < text_.size() ? static_cast<unsigned char>(text_[index_]) : -1;
  }
  // Takes the character peek() returned.
  std::size_t take() { return ++index_; }

 private:
  std::string_view text_;
  std::size_t index_;
};

}  // namespace

DecimalText scan_decimal(std::string_view text, std::size_t start) {
  DecimalText result;
  result.end = start;
  BlankSkippingReader reader(text, start);

  int c = reader.peek();
  if (c == '+' || c == '-') {
    result.negative = c == '-';
    result.end = reader.take();
    c = reader.peek();
  }

  // I of the number's position (see point_exponent): the digits from the first significant
  // one up to the point, or minus the zeros between the point and the first significant one.
  int position = 0;
  int kept = 0;  // significant digits in M so far
  bool significant = false;
  std::uint64_t m = 0;
  for (;; c = reader.peek()) {
    if (is_digit(c)) {
      const int digit = c - '0';
      result.has_digit = true;
      if (result.digits_value < digits_value_cap) {
        result.digits_value = result.digits_value * 10 + static_cast<std::uint64_t>(digit);
        if (result.digits_value > digits_value_cap) result.digits_value = digits_value_cap;
      }
      if (!significant && digit != 0) significant = true;
      if (significant) {
        if (!result.has_point) ++position;
        if (kept < significant_digits) {  // later digits count for the position only
          m = m * 10 + static_cast<std::uint64_t>(digit);
          ++kept;
        }
      } else if (result.has_point) {
        --position;  // a zero between the point and the first significant digit
      }
      result.end = reader.take();
    } else if (c == '.' && !result.has_point) {
      result.has_point = true;
      result.end = reader.take();
    } else {
      // A second point ends the digits; it is taken only when no digit came before it.
      if (c == '.' && !result.has_digit) result.end = reader.take();
      break;
    }
  }
  if (significant) {
    result.significand = m * powers_of_ten[static_cast<std::size_t>(significant_digits - kept)];
    result.point_exponent = position - significant_digits;
  }

  c = reader.peek();
  if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
    result.has_exponent_letter = true;
    result.end = reader.take();
    c = reader.peek();
    bool exponent_negative = false;
    if (c == '+' || c == '-') {
      exponent_negative = c == '-';
      result.end = reader.take();
      c = reader.peek();
    }
    int exponent = 0;
    for (; is_digit(c); c = reader.peek()) {
      const int digit = c - '0';
      // Saturates: once past 3276, or when the digit would reach 32768, it stays at 32767.
      if (exponent > 3276 || exponent * 10 + digit > exponent_limit) {
        exponent = exponent_limit;
      } else {
        exponent = exponent * 10 + digit;
      }
      result.end = reader.take();
    }
    result.exponent = exponent_negative ? -exponent : exponent;
  }

  c = reader.peek();
  if (c == '#' || c == '!' || c == '%' || c == '&') {
    result.suffix = static_cast<char>(c);
    result.end = reader.take();
  }
  return result;
}

}  // namespace lotwright
