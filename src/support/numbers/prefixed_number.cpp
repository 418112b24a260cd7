#include "support/numbers/prefixed_number.h"

#include <algorithm>
#include <cstdint>

#include "support/numbers/internal/number_characters.h"
#include "support/run/run_failure.h"

namespace lotwright {
namespace {

constexpr std::size_t character_limit = 255;

// The digit's value in the radix, or -1 when the character is not one of its digits.
int digit_value(char c, int radix) {
  int value = -1;
  if (number_grammar::digit_of(c) < 10) {
    value = static_cast<int>(number_grammar::digit_of(c));
  } else if (c >= 'A' && c <= 'F') {
    value = c - 'A' + 10;
  } else if (c >= 'a' && c <= 'f') {
    value = c - 'a' + 10;
  }
  return value < radix ? value : -1;
}

}  // namespace

// Digits whose value does not fit in 32 bits are all taken, so the number ends where its
// digits end, as any other does; the value is then the lowest 32 bits of the signed digits
// (V modulo 2^32 as a signed 32-bit number, as for every V outside 0..65535) and the number
// has no integer form: a "%" or "&" after it fails with "Type mismatch".
NumberScan scan_prefixed_number(std::string_view text, std::size_t ampersand) {
  std::size_t i = ampersand + 1;
  int radix = 8;
  if (i < text.size() && (text[i] == 'H' || text[i] == 'h')) {
    radix = 16;
    ++i;
  } else if (i < text.size() && (text[i] == 'O' || text[i] == 'o')) {
    ++i;
  }
  // The character limit counts from the first character after the prefix and its letter.
  const std::size_t limit = std::min(text.size(), i + character_limit);

  bool negative = false;
  if (i < limit && number_grammar::is_any_of(text[i], number_grammar::sign)) {
    negative = text[i] == '-';
    ++i;
  }
  bool has_digit = false;
  bool beyond_32_bits = false;
  std::uint64_t magnitude = 0;  // exact while it fits in 32 bits
  std::uint32_t low_bits = 0;   // the digits' value modulo 2^32, always
  for (int digit = 0; i < limit && (digit = digit_value(text[i], radix)) >= 0; ++i) {
    has_digit = true;
    low_bits = low_bits * static_cast<std::uint32_t>(radix) + static_cast<std::uint32_t>(digit);
    if (!beyond_32_bits) {
      magnitude = magnitude * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(digit);
      beyond_32_bits = magnitude > 0xFFFFFFFFu;
    }
  }
  // V, the signed value of the digits; meaningful only while they fit in 32 bits.
  const std::int64_t v =
      negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);

  char suffix = '\0';
  if (i < limit && number_grammar::is_any_of(text[i], number_grammar::type_suffix)) {
    suffix = text[i];
    ++i;
  }
  const bool fits = has_digit && !beyond_32_bits;
  if (suffix == '%' && !(fits && v >= -32768 && v <= 65535)) {
    throw RunFailure(FailureNumber::type_mismatch);
  }
  if (suffix == '&' && !(fits && v >= INT32_MIN && v <= INT32_MAX)) {
    throw RunFailure(FailureNumber::type_mismatch);
  }

  double value = 0;
  if (!beyond_32_bits && v >= 0 && v <= 65535 && suffix != '&') {
    value = static_cast<double>(v >= 32768 ? v - 65536 : v);  // 16-bit two's complement
  } else {
    const std::uint32_t bits = negative ? 0u - low_bits : low_bits;  // V modulo 2^32
    value = static_cast<double>(static_cast<std::int32_t>(bits));
  }
  return {value, i};
}

}  // namespace lotwright
