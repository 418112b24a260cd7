// Fuzz target: the template formatter over any template and any items. It fails only with
// "Illegal function call" or "Type mismatch", and its line stays within a bound set by the
// template and the items. Each plain numeric field of the template (no option) keeps its
// width when the number fits, and the text it shows reads back as the number, rounded to
// the field's decimals or to the digits of its exponential form.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_target.h"
#include "support/format/internal/template_scan.h"
#include "support/format/template_formatter.h"
#include "support/numbers/number_text.h"
#include "support/run/run_failure.h"

namespace lotwright::fuzzing {
namespace {

constexpr std::size_t most_items = 64;
// The plain fields checked one by one, so that a long template keeps the run short.
constexpr int most_checked_fields = 16;
// More than any field's text: a "%", a sign, 24 positions with their "$" and separators, the
// point and an exponent of a letter, a sign, three digits and a sign behind.
constexpr std::size_t longest_field_text = 48;

// An item from its text: "T" and a text, "D" and a decimal (a double), "X" and the 16 hex
// digits of a double, "F" and a decimal rounded to single precision, "I" and a 16-bit
// integer. Any other text is a text item as it stands.
TemplateItem item_from(std::string_view text) {
  const std::string payload(text.empty() ? text : text.substr(1));
  const char kind = text.empty() ? 'T' : text.front();
  switch (kind) {
    case 'T':
      return payload;
    case 'D':
      return TemplateNumber{std::strtod(payload.c_str(), nullptr), NumberWidth::double_precision};
    case 'X':
      return TemplateNumber{
          std::bit_cast<double>(std::uint64_t{std::strtoull(payload.c_str(), nullptr, 16)}),
          NumberWidth::double_precision};
    case 'F':
      return TemplateNumber{static_cast<double>(std::strtof(payload.c_str(), nullptr)),
                            NumberWidth::single_precision};
    case 'I': {
      const long n = std::strtol(payload.c_str(), nullptr, 10);
      const long clamped = n < -32768 ? -32768 : (n > 32767 ? 32767 : n);
      return TemplateNumber{static_cast<double>(clamped), NumberWidth::integer16};
    }
    default:
      return std::string(text);
  }
}

// The promises of one plain numeric field for one finite number.
void check_plain_field(const TemplateField& field, const TemplateNumber& number) {
  const double x = number.value;
  const std::string shown = format_number(field, x, number.width);
  const bool overflowed = !shown.empty() && shown.front() == '%';
  const int decimals = field.has_point ? field.decimals : 0;
  if (!overflowed) {
    check(shown.size() ==
              static_cast<std::size_t>(field.positions + (field.has_point ? decimals + 1 : 0)),
          "a number that fits fills exactly its field");
  }
  const std::string_view digits = std::string_view(shown).substr(overflowed ? 1 : 0);
  // An exponent of 100 or more is shown with a "%" of its own: its digits are cut.
  if (digits.find('%') != std::string_view::npos) return;
  double read_back = 0.0;
  try {
    read_back = parse_number(digits);
  } catch (const RunFailure&) {
    return;  // rounded up beyond the largest double
  }
  const std::size_t letter = digits.find_first_of("DE");
  double tolerance = 0.0;
  if (letter == std::string_view::npos) {
    tolerance = 0.5 * std::pow(10.0, -decimals);
  } else {
    int significant = 0;
    for (const char c : digits.substr(0, letter)) significant += c >= '0' && c <= '9';
    tolerance = 0.5 * std::pow(10.0, 1 - significant) * std::fabs(x);
  }
  // Beyond the field's rounding: the 16-digit form and the reading back, each a rounding of
  // a few units of 10^-16.
  tolerance = tolerance * (1 + 1e-9) + 4e-15 * std::fabs(x);
  check(std::fabs(read_back - x) <= tolerance, "a field reads back as its number, rounded");
}

}  // namespace

void fuzz_one_input(FuzzInput& input) {
  const std::string_view template_text = input.text();
  std::vector<TemplateItem> items;
  std::size_t longest_text = 0;
  while (!input.used_up() && items.size() < most_items) {
    items.push_back(item_from(input.text()));
    if (const auto* text = std::get_if<std::string>(&items.back())) {
      longest_text = std::max(longest_text, text->size());
    }
  }

  try {
    const std::string line = format_template(template_text, items);
    // Each item brings at most the template's text around its field and the field's text.
    const std::size_t bound =
        items.size() * (2 * template_text.size() + longest_text + longest_field_text);
    check(line.size() <= bound, "the line stays within its bound");
  } catch (const RunFailure& failure) {
    check(failure.number() == static_cast<int>(FailureNumber::illegal_function_call) ||
              failure.number() == static_cast<int>(FailureNumber::type_mismatch),
          "format_template fails only with Illegal function call or Type mismatch");
  }

  TemplateScanner scanner(template_text);
  for (int checked = 0; checked < most_checked_fields;) {
    const auto field = scanner.next_field();
    if (!field) break;
    if (!field->is_plain() || !field->within_limit()) continue;
    ++checked;
    for (const TemplateItem& item : items) {
      const auto* number = std::get_if<TemplateNumber>(&item);
      if (number != nullptr && std::isfinite(number->value)) check_plain_field(*field, *number);
    }
  }
}

}  // namespace lotwright::fuzzing
