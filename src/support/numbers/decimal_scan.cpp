#include "support/numbers/decimal_scan.h"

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

// The blanks a decimal number may hold anywhere, between its digits too, and that never end
// it: space, tab, LF and CR.
constexpr bool is_blank_within_number(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The digit's value, or a value of 10 or more for any other character.
constexpr unsigned digit_of(char c) {
  return static_cast<unsigned>(static_cast<unsigned char>(c)) - unsigned{'0'};
}

}  // namespace

DecimalText scan_decimal(std::string_view text, std::size_t start) {
  const char* const first = text.data();
  const char* const last = first + text.size();
  const char* p = first + start;
  const char* end = p;  // after the last character taken: blanks after the number are not
  auto skip_blanks = [&p, last] {
    while (p != last && is_blank_within_number(*p)) ++p;
  };
  // The character at p, or '\0' at the end of the text (a NUL in the text is no part of a
  // number either, so the two need not be told apart).
  auto current = [&p, last] { return p != last ? *p : '\0'; };

  // Locals, not the result's fields, so that no store can be taken to alias the text.
  bool negative = false;
  bool has_digit = false;
  bool has_point = false;
  bool second_point = false;  // a second "." ended the number before any exponent part
  skip_blanks();
  char c = current();
  if (c == '+' || c == '-') {
    negative = c == '-';
    end = ++p;
    skip_blanks();
  }

  // I of the number's position (see point_exponent): the digits from the first significant
  // one up to the point, or minus the zeros between the point and the first significant one.
  int position = 0;
  int kept = 0;         // significant digits in m so far
  std::uint64_t m = 0;  // not 0 exactly when a significant digit has come
  for (;;) {
    unsigned digit = 0;
    if (p != last && (digit = digit_of(*p)) < 10) {
      has_digit = true;
      do {  // a run of digits without blanks
        if (m == 0 && digit == 0) {
          if (has_point) --position;  // a zero between the point and the first digit
        } else {
          if (!has_point) ++position;
          if (kept < significant_digits) {  // later digits count for the position only
            m = m * 10 + digit;
            ++kept;
          }
        }
        ++p;
      } while (p != last && (digit = digit_of(*p)) < 10);
      end = p;
      skip_blanks();
      continue;
    }
    if (current() == '.') {
      if (!has_point) {
        has_point = true;
        end = ++p;
        skip_blanks();
        continue;
      }
      // A second point ends the number, so no exponent part follows (a type suffix may); it
      // is taken only when no digit came before it.
      second_point = true;
      if (!has_digit) end = ++p;
    }
    break;
  }
  DecimalText result;
  result.negative = negative;
  result.has_digit = has_digit;
  result.has_point = has_point;
  if (m != 0) {
    result.significand = m * powers_of_ten[static_cast<std::size_t>(significant_digits - kept)];
    result.point_exponent = position - significant_digits;
    // Without a point every digit from the first significant one is kept up to 18 of them:
    // up to 10 digits are m itself, more reach 2^32.
    if (!has_point) result.digits_value = position <= 10 ? m : digits_value_cap;
  }

  skip_blanks();
  c = current();
  if (!second_point && (c == 'E' || c == 'e' || c == 'D' || c == 'd')) {
    result.has_exponent_letter = true;
    end = ++p;
    skip_blanks();
    c = current();
    bool exponent_negative = false;
    if (c == '+' || c == '-') {
      exponent_negative = c == '-';
      end = ++p;
      skip_blanks();
    }
    int exponent = 0;
    unsigned digit = 0;
    while (p != last && (digit = digit_of(*p)) < 10) {
      // Saturates: once past 3276, or when the digit would reach 32768, it stays at 32767.
      const int next = exponent * 10 + static_cast<int>(digit);
      exponent = exponent > 3276 || next > exponent_limit ? exponent_limit : next;
      end = ++p;
      skip_blanks();
    }
    result.exponent = exponent_negative ? -exponent : exponent;
  }

  skip_blanks();
  c = current();
  if (c == '#' || c == '!' || c == '%' || c == '&') {
    result.suffix = c;
    end = ++p;
  }
  result.end = static_cast<std::size_t>(end - first);
  return result;
}

}  // namespace lotwright
