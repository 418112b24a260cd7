// Fuzz target: the number scanner over any text from any start. It fails only with
// "Overflow" or "Type mismatch"; otherwise its value is finite and its end lies in the text at
// or after the start; what follows the end does not change the number; a short plain decimal
// is the nearest double, and the quick way of short plain decimals gives the full steps' bits;
// and rounding the value to a 16-bit integer keeps its promise.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_target.h"
#include "support/numbers/decimal_number.h"
#include "support/numbers/internal/number_characters.h"
#include "support/numbers/internal/short_decimal.h"
#include "support/numbers/number_text.h"
#include "support/run/run_failure.h"

namespace lotwright::fuzzing {
namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The number as written in text[start, end) when it is a plain decimal that the scanner must
// convert to the nearest double: a sign, digits with at most three after the point, 1 to 15
// significant digits, no exponent part, at most a type suffix; the blanks inside dropped.
std::optional<std::string> plain_decimal(std::string_view text, std::size_t start,
                                         std::size_t end) {
  std::size_t first = start;
  while (first < end && (text[first] == ' ' || text[first] == '\t' || text[first] == '\n')) {
    ++first;
  }
  std::string written;
  for (std::size_t i = first; i < end; ++i) {
    if (!is_blank(text[i])) written += text[i];
  }
  if (!written.empty() && std::string_view("#!%&").find(written.back()) != std::string_view::npos) {
    written.pop_back();
  }
  std::size_t i = 0;
  if (i < written.size() && (written[i] == '+' || written[i] == '-')) ++i;
  bool point = false;
  int decimals = 0;
  int significant = 0;
  for (; i < written.size(); ++i) {
    const char c = written[i];
    if (c == '.' && !point) {
      point = true;
    } else if (c >= '0' && c <= '9') {
      if (point) ++decimals;
      if (significant > 0 || c != '0') ++significant;
    } else {
      return std::nullopt;
    }
  }
  if (decimals > 3 || significant < 1 || significant > 15) return std::nullopt;
  return written;
}

// Whatever either reading of the quick way takes, the full steps read the same, value bits
// and end.
void check_quick_way(std::string_view text, std::size_t start) {
  const std::size_t first = number_grammar::skip_blanks_before_number(text, start);
  for (const auto& quick :
       {scan_right_aligned_decimal(text, start), scan_short_decimal_bytewise(text, first)}) {
    if (!quick) continue;
    try {
      const NumberScan full = scan_decimal_number(text, first);
      check(
          std::bit_cast<std::uint64_t>(quick->value) == std::bit_cast<std::uint64_t>(full.value) &&
              quick->end == full.end,
          "the quick way reads a short plain decimal as the full steps do");
    } catch (const RunFailure&) {
      check(false, "the quick way takes only texts that cannot fail");
    }
  }
}

void check_round_to_int16(double value) {
  try {
    const std::int16_t rounded = round_to_int16(value);
    const double distance = std::fabs(static_cast<double>(rounded) - value);
    check(distance <= 0.5, "round_to_int16 gives a nearest integer");
    check(distance < 0.5 || rounded % 2 == 0, "round_to_int16 takes a half to the even side");
  } catch (const RunFailure& failure) {
    check(failure.number() == static_cast<int>(FailureNumber::overflow),
          "round_to_int16 fails only with Overflow");
    check(!(value >= -32768.5 && value < 32767.5), "round_to_int16 fails only out of range");
  }
}

}  // namespace

void fuzz_one_input(FuzzInput& input) {
  const std::uint8_t start_choice = input.byte();
  const std::string text(input.rest());
  const std::size_t start = start_choice % (text.size() + 1);
  check_quick_way(text, start);

  NumberScan scan;
  try {
    scan = scan_number(text, start);
  } catch (const RunFailure& failure) {
    check(failure.number() == static_cast<int>(FailureNumber::overflow) ||
              failure.number() == static_cast<int>(FailureNumber::type_mismatch),
          "scan_number fails only with Overflow or Type mismatch");
    return;
  }
  check(std::isfinite(scan.value), "the value is finite");
  check(scan.end >= start && scan.end <= text.size(),
        "the end lies in the text, at or after the start");
  if (start == 0) {
    check(std::bit_cast<std::uint64_t>(parse_number(text)) ==
              std::bit_cast<std::uint64_t>(scan.value),
          "parse_number is the value of the scan from 0");
  }

  // The number ends at `end`: without what follows, it is read the same.
  const NumberScan again = scan_number(std::string_view(text).substr(0, scan.end), start);
  check(std::bit_cast<std::uint64_t>(again.value) == std::bit_cast<std::uint64_t>(scan.value) &&
            again.end == scan.end,
        "what follows the number does not change it");

  if (const auto written = plain_decimal(text, start, scan.end)) {
    const double nearest = std::strtod(written->c_str(), nullptr);
    check(std::bit_cast<std::uint64_t>(nearest) == std::bit_cast<std::uint64_t>(scan.value),
          "a plain decimal of up to 15 digits and 3 decimals is the nearest double");
  }
  check_round_to_int16(scan.value);
}

}  // namespace lotwright::fuzzing
