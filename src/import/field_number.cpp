#include "import/field_number.h"

#include <array>
#include <string>

#include "import/field_text.h"

namespace lotwright::importer {
namespace {

constexpr std::string_view not_a_number = "is not a number";
constexpr std::string_view too_many_digits = "has more digits than 18";

constexpr std::array<std::string_view, 4> currency_signs{"$", "\xE2\x82\xAC", "\xC2\xA3",
                                                         "\xC2\xA5"};
// Blanks that set groups of digits apart: a space, a no-break space, a narrow no-break space.
constexpr std::array<std::string_view, 3> blank_separators{" ", "\xC2\xA0", "\xE2\x80\xAF"};
constexpr std::array<std::string_view, 6> empty_marks{"-",   "--", "\xE2\x80\x93", "\xE2\x80\x94",
                                                      "n/a", "N/A"};

bool take(std::string_view& text, std::string_view prefix) {
  if (!text.starts_with(prefix)) return false;
  text.remove_prefix(prefix.size());
  return true;
}

bool take_back(std::string_view& text, std::string_view suffix) {
  if (!text.ends_with(suffix)) return false;
  text.remove_suffix(suffix.size());
  return true;
}

bool is_upper(char c) {
  return c >= 'A' && c <= 'Z';
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// A currency sign, or a code of three capitals, at the front ("$5", "USD 5", "USD5") or at
// the back ("5 EUR", "5€") of the text.
bool take_currency(std::string_view& text, bool at_front) {
  for (const std::string_view sign : currency_signs) {
    if (at_front ? take(text, sign) : take_back(text, sign)) return true;
  }
  if (text.size() < 4) return false;
  const std::string_view code = at_front ? text.substr(0, 3) : text.substr(text.size() - 3);
  if (!is_upper(code[0]) || !is_upper(code[1]) || !is_upper(code[2])) return false;
  if (at_front) {
    text.remove_prefix(3);
  } else {
    text.remove_suffix(3);
  }
  return true;
}

// The spaces between a currency and its digits.
void take_blanks(std::string_view& text, bool at_front) {
  while (!text.empty() && (at_front ? text.front() : text.back()) == ' ') {
    if (at_front) {
      text.remove_prefix(1);
    } else {
      text.remove_suffix(1);
    }
  }
}

// '-' or '+' taken: whether it was a minus, or nothing when there is no sign.
std::optional<bool> take_sign(std::string_view& text) {
  if (take(text, "-")) return true;
  if (take(text, "+")) return false;
  return std::nullopt;
}

bool all_digits(std::string_view text) {
  for (const char c : text) {
    if (!is_digit(c)) return false;
  }
  return true;
}

// The first group separator that stands in `whole`: the mark's other one, a blank or an
// apostrophe; empty when there is none.
std::string_view group_separator_in(std::string_view whole, char other_mark) {
  for (std::size_t i = 0; i < whole.size(); ++i) {
    if (whole[i] == other_mark) return whole.substr(i, 1);
    if (whole[i] == '\'') return whole.substr(i, 1);
    for (const std::string_view blank : blank_separators) {
      if (whole.substr(i).starts_with(blank)) return blank;
    }
  }
  return {};
}

// The digits before the mark without the separators that group them in threes: the first
// group 1 to 3 digits, every later one exactly 3, all set apart the same way. Nothing when
// they break that form.
std::optional<std::string> grouped_digits(std::string_view whole, char other_mark) {
  const std::string_view separator = group_separator_in(whole, other_mark);
  if (separator.empty()) {
    if (!all_digits(whole)) return std::nullopt;
    return std::string(whole);
  }
  std::string digits;
  std::size_t start = 0;
  for (bool first = true;; first = false) {
    const std::size_t at = whole.find(separator, start);
    const std::string_view group = whole.substr(start, at - start);
    const bool sized = first ? (!group.empty() && group.size() <= 3) : group.size() == 3;
    if (!sized || !all_digits(group)) return std::nullopt;
    digits += group;
    if (at == std::string_view::npos) return digits;
    start = at + separator.size();
  }
}

// The exponent after an 'e' or 'E', which must be there in full when there is one.
std::optional<int> take_exponent(std::string_view& text) {
  const std::size_t at = text.find_first_of("eE");
  if (at == std::string_view::npos) return 0;
  std::string_view exponent = text.substr(at + 1);
  text = text.substr(0, at);
  const bool negative = take(exponent, "-");
  if (!negative) take(exponent, "+");
  if (exponent.empty() || exponent.size() > 3 || !all_digits(exponent)) return std::nullopt;
  int value = 0;
  for (const char digit : exponent) value = value * 10 + (digit - '0');
  return negative ? -value : value;
}

// The text without its sign, currency and parentheses, for reading its form alone.
std::string_view bare_digits(std::string_view text) {
  text = trimmed(text);
  if (text.size() >= 2 && text.front() == '(' && text.back() == ')') {
    text = text.substr(1, text.size() - 2);
  }
  const std::size_t first = text.find_first_of("0123456789.,");
  const std::size_t last = text.find_last_of("0123456789.,");
  if (first == std::string_view::npos) return {};
  return text.substr(first, last - first + 1);
}

}  // namespace

bool is_empty_number(std::string_view text) {
  text = trimmed(text);
  if (text.empty()) return true;
  for (const std::string_view mark : empty_marks) {
    if (text == mark) return true;
  }
  return false;
}

FieldNumber read_field_number(std::string_view text, NumberKind kind, DecimalMark mark) {
  text = trimmed(text);
  bool negative = false;
  const bool parenthesized = text.size() >= 2 && text.front() == '(' && text.back() == ')';
  if (parenthesized) text = text.substr(1, text.size() - 2);
  // A sign before or after the currency, never both, and none inside parentheses.
  std::optional<bool> sign = take_sign(text);
  if (kind == NumberKind::money && take_currency(text, true)) {
    take_blanks(text, true);
    if (!sign) sign = take_sign(text);
  }
  if (kind == NumberKind::money) {
    std::string_view without = text;
    take_blanks(without, false);
    if (take_currency(without, false)) {
      take_blanks(without, false);
      text = without;
    }
  }
  if (sign) {
    if (parenthesized) return {std::nullopt, not_a_number};
    negative = *sign;
  }
  negative = negative || parenthesized;

  const std::optional<int> exponent = take_exponent(text);
  if (!exponent) return {std::nullopt, not_a_number};
  const char decimal = mark == DecimalMark::point ? '.' : ',';
  const char other_mark = mark == DecimalMark::point ? ',' : '.';
  const std::size_t point = text.find(decimal);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
  const auto whole = grouped_digits(text.substr(0, point), other_mark);
  if (!whole || !all_digits(fraction) || (whole->empty() && fraction.empty())) {
    return {std::nullopt, not_a_number};
  }

  // The significant digits: no leading zero, and no zero after the last non-zero decimal.
  const std::string_view decimals = fraction.substr(0, fraction.find_last_not_of('0') + 1);
  std::string digits = *whole + std::string(decimals);
  const std::size_t first_significant = digits.find_first_not_of('0');
  digits.erase(0, first_significant == std::string::npos ? digits.size() : first_significant);
  int scale = static_cast<int>(decimals.size()) - *exponent;
  if (digits.empty()) scale = 0;
  // An exponent that leaves a whole number gives it its zeros.
  while (scale < 0) {
    digits += '0';
    ++scale;
  }
  if (digits.size() > 18 || scale > max_decimal_scale) return {std::nullopt, too_many_digits};
  std::uint64_t coefficient = 0;
  for (const char digit : digits) coefficient = coefficient * 10 + (digit - '0');
  return {make_decimal(negative, coefficient, scale), {}};
}

MarkEvidence decimal_mark_evidence(std::string_view text) {
  std::string_view digits = bare_digits(text);
  const std::size_t exponent = digits.find_first_of("eE");
  if (exponent != std::string_view::npos) digits = digits.substr(0, exponent);
  const std::size_t last_point = digits.rfind('.');
  const std::size_t last_comma = digits.rfind(',');
  if (last_point != std::string_view::npos && last_comma != std::string_view::npos) {
    return last_point > last_comma ? MarkEvidence::point : MarkEvidence::comma;
  }
  if (last_point == std::string_view::npos && last_comma == std::string_view::npos) {
    return MarkEvidence::none;
  }
  const char mark = last_point != std::string_view::npos ? '.' : ',';
  const MarkEvidence as_decimal = mark == '.' ? MarkEvidence::point : MarkEvidence::comma;
  const MarkEvidence as_groups = mark == '.' ? MarkEvidence::comma : MarkEvidence::point;
  const std::size_t at = digits.find(mark);
  if (digits.find(mark, at + 1) != std::string_view::npos) return as_groups;  // 1.234.567
  const std::string_view before = digits.substr(0, at);
  const std::string_view after = digits.substr(at + 1);
  // Only one to three digits, not a lone 0, then three could be a group of thousands.
  const bool could_group = after.size() == 3 && !before.empty() && before.size() <= 3 &&
                           all_digits(before) && all_digits(after) && before != "0";
  return could_group ? MarkEvidence::either : as_decimal;
}

}  // namespace lotwright::importer
