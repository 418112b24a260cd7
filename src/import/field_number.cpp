#include "import/field_number.h"

#include <array>

#include "import/field_text.h"

namespace lotwright::importer {
namespace {

constexpr std::string_view not_a_number = "is not a number";
constexpr std::string_view too_many_digits = "has more digits than 18";

constexpr std::array<std::string_view, 4> currency_signs{"$", "\xE2\x82\xAC", "\xC2\xA3",
                                                         "\xC2\xA5"};

bool take(std::string_view& text, std::string_view prefix) {
  if (!text.starts_with(prefix)) return false;
  text.remove_prefix(prefix.size());
  return true;
}

bool take_currency_sign(std::string_view& text) {
  for (const std::string_view sign : currency_signs) {
    if (take(text, sign)) return true;
  }
  return false;
}

// '-' or '+' taken: whether it was a minus, or nothing when there is no sign.
std::optional<bool> take_sign(std::string_view& text) {
  if (take(text, "-")) return true;
  if (take(text, "+")) return false;
  return std::nullopt;
}

bool all_digits(std::string_view text) {
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The digits before the point, without the commas that group them in threes: the first
// group 1 to 3 digits, every later one exactly 3. Nothing when they break that form.
std::optional<std::string> grouped_digits(std::string_view text) {
  if (text.find(',') == std::string_view::npos) {
    if (!all_digits(text)) return std::nullopt;
    return std::string(text);
  }
  std::string digits;
  std::size_t start = 0;
  for (bool first = true;; first = false) {
    const std::size_t comma = text.find(',', start);
    const std::string_view group = text.substr(start, comma - start);
    const bool sized = first ? (!group.empty() && group.size() <= 3) : group.size() == 3;
    if (!sized || !all_digits(group)) return std::nullopt;
    digits += group;
    if (comma == std::string_view::npos) return digits;
    start = comma + 1;
  }
}

}  // namespace

FieldNumber read_field_number(std::string_view text, NumberKind kind) {
  text = trimmed(text);
  bool negative = false;
  const bool parenthesized = text.size() >= 2 && text.front() == '(' && text.back() == ')';
  if (parenthesized) text = text.substr(1, text.size() - 2);
  // A sign before or after the currency sign, never both, and none inside parentheses.
  std::optional<bool> sign = take_sign(text);
  if (kind == NumberKind::money && take_currency_sign(text) && !sign) sign = take_sign(text);
  if (sign) {
    if (parenthesized) return {std::nullopt, not_a_number};
    negative = *sign;
  }
  negative = negative || parenthesized;

  const std::size_t point = text.find('.');
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
  const auto whole = grouped_digits(text.substr(0, point));
  if (!whole || !all_digits(fraction) || (whole->empty() && fraction.empty())) {
    return {std::nullopt, not_a_number};
  }

  // The significant digits: no leading zero, and no zero after the last non-zero decimal.
  const std::string_view decimals = fraction.substr(0, fraction.find_last_not_of('0') + 1);
  std::string digits = *whole + std::string(decimals);
  const std::size_t first_significant = digits.find_first_not_of('0');
  digits.erase(0, first_significant == std::string::npos ? digits.size() : first_significant);
  if (digits.size() > 18 || decimals.size() > static_cast<std::size_t>(max_decimal_scale)) {
    return {std::nullopt, too_many_digits};
  }
  std::uint64_t coefficient = 0;
  for (const char digit : digits) coefficient = coefficient * 10 + (digit - '0');
  return {make_decimal(negative, coefficient, static_cast<int>(decimals.size())), {}};
}

}  // namespace lotwright::importer
