// The quick way of number scanning for the common column: a short plain decimal, an
// optional sign and at most 15 digits with at most three after the point, and nothing after
// it that could go on with the number. Its value is one IEEE division of two exact doubles,
// which gives the same bits as the full steps (decimal_number.h), as proved below. Internal
// to the numbers: offered for the inline head of scan_number only, which tries it first.
#pragma once

#include <array>
#include <bit>
#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "support/numbers/internal/number_characters.h"
#include "support/numbers/number_scan.h"

namespace lotwright {

// The division is correctly rounded only where a double is computed as a double; an x87
// unit holding it wider would round twice, and there every text takes the full steps.
inline constexpr bool short_decimals_divide_once = FLT_EVAL_METHOD == 0;

// The parts of the two readings of the quick way, below.
namespace short_decimal {

constexpr int most_digits = 15;
constexpr int most_decimals = 3;
constexpr std::array<double, most_decimals + 1> powers_of_ten{1.0, 10.0, 100.0, 1000.0};

// What the reading of a short plain decimal gives: x = digits / 10^decimals, the sign, and
// the first character after the number.
struct Reading {
  std::uint64_t digits = 0;
  int decimals = 0;
  bool negative = false;
  std::size_t end = 0;
};

// A number in the bytes `first` to 7 of `word`, a load of the last eight bytes of a text
// (byte 7 the last one), whose characters are classified and whose digits are converted
// eight at a time. False when those bytes are not a sign, digits and at most one point with
// at most three decimals; the byte-wise reading decides those. Leaves `end` as it is.
//
// Byte i is the text's character i of the eight: the load is little-endian, so the first
// character is the lowest byte and becomes the most significant digit. Every step below works
// on the eight bytes at once, and each stays exact because no byte's result reaches into the
// next byte (or the next lane of two, four bytes), as the bounds noted at each step show.
inline bool read_word_at_end(std::uint64_t word, unsigned first, Reading& reading) {
  constexpr std::uint64_t ones = 0x0101010101010101u;
  constexpr std::uint64_t high_bits = ones * 0x80;
  const auto lead = static_cast<char>(word >> (8 * first));
  reading.negative = lead == '-';
  const unsigned digits_from = first + (number_grammar::is_sign(lead) ? 1 : 0);
  if (digits_from >= 8) return false;  // a sign alone
  // The characters as digit values: x ^ '0' is a bijection of the bytes that takes '0' to
  // '9', and only those, to 0 to 9, so every other character becomes a byte above 9. The
  // bytes before the digits become zeros, which lead the value.
  std::uint64_t values = (word ^ (ones * '0')) & (~std::uint64_t{0} << (8 * digits_from));
  // The high bit of each byte v of 10 or more: (v & 0x7F) + 118 is at most 127 + 118 = 245,
  // so no sum carries into the next byte, and it reaches 128 exactly when v & 0x7F >= 10;
  // the OR adds the bytes whose own high bit is set.
  const std::uint64_t not_digit = (((values & (ones * 0x7F)) + ones * 0x76) | values) & high_bits;
  reading.decimals = 0;
  if (not_digit != 0) {
    // One point, and nothing else, may stand among the digits.
    if ((not_digit & (not_digit - 1)) != 0) return false;
    const auto point = static_cast<unsigned>(std::countr_zero(not_digit)) - 7;  // its lowest bit
    if (((values >> point) & 0xFF) != ('.' ^ '0')) return false;
    reading.decimals = static_cast<int>(7 - point / 8);
    if (reading.decimals > most_decimals) return false;
    if (digits_from == 7) return false;  // a point alone
    // The digits before the point move up into its place, and byte 0 becomes a leading 0.
    const std::uint64_t before = (std::uint64_t{1} << point) - 1;
    values = (values & (~std::uint64_t{0} << point << 8)) | ((values & before) << 8);
  }
  // Now byte i holds a digit d_i <= 9. The eight as one value, d_0 the most significant:
  // - pairs: byte i of values * 10 is 10 d_i <= 90 (a product of bytes below 256 carries
  //   into no other byte), byte i of values >> 8 is d_(i+1), and their sum is at most 99.
  //   The even bytes are kept: the 16-bit lane j holds p_j = 10 d_(2j) + d_(2j+1) <= 99.
  // - fours: 100 p_j <= 9,900 and 100 p_j + p_(j+1) <= 9,999 stay below 2^16 in their lane;
  //   lanes 0 and 2 are kept, so the 32-bit halves hold q_0 = 100 p_0 + p_1 and
  //   q_1 = 100 p_2 + p_3, each at most 9,999.
  // - eight: the low half of values * 10,000 is 10,000 q_0 <= 99,990,000 (the high half's
  //   product lies wholly above bit 31, whatever of it wraps past bit 63), and adding q_1
  //   gives at most 99,999,999 < 2^32, which the mask keeps.
  values = (values * 10 + (values >> 8)) & 0x00FF00FF00FF00FFu;
  values = (values * 100 + (values >> 16)) & 0x0000FFFF0000FFFFu;
  reading.digits = (values * 10000 + (values >> 32)) & 0xFFFFFFFFu;
  return true;
}

// A right-aligned number: from `start` on, at most eight spaces before the last eight bytes
// of the text, and then spaces and a number that fill those bytes, the number at most all of
// them. The spaces are checked a word at a time, the number read by read_word_at_end. False
// for every other text, a blank one too; the byte-wise reading decides those.
inline bool read_right_aligned(std::string_view text, std::size_t start, Reading& reading) {
  constexpr std::uint64_t spaces = 0x2020202020202020u;
  if (std::endian::native != std::endian::little || text.size() < 8 || start >= text.size() ||
      text.size() - start > 16) {
    return false;
  }
  const std::size_t head = text.size() - 8;  // the bytes before the last eight
  std::uint64_t last;
  std::memcpy(&last, text.data() + head, sizeof last);
  std::uint64_t others = last ^ spaces;  // 0 bytes where the spaces are
  if (start > head) {
    others &= ~std::uint64_t{0} << (8 * (start - head));  // and where the bytes before start are
  } else if (start < head) {
    std::uint64_t first;
    std::memcpy(&first, text.data() + start, sizeof first);  // start + 8 < head + 8, the size
    // Its first head - start bytes (1 to 8) must be spaces.
    if (((first ^ spaces) << (8 * (8 - (head - start)))) != 0) return false;
  }
  if (others == 0) return false;
  if (!read_word_at_end(last, static_cast<unsigned>(std::countr_zero(others) / 8), reading)) {
    return false;
  }
  reading.end = text.size();
  return true;
}

// A number read a character at a time, for any text: a sign, digits with at most one point, 1 to
// 15 digits and at most three decimals, then nothing that would go on with the number.
inline bool read_bytewise(std::string_view text, std::size_t start, Reading& reading) {
  const char* const first = text.data();
  const char* const last = first + text.size();
  const char* p = first + start;
  reading.negative = false;
  if (p != last && number_grammar::is_sign(*p)) {
    reading.negative = *p == '-';
    ++p;
  }
  // The digits as one integer; a run too long to fit is refused below, whatever it wrapped to.
  std::uint64_t digits = 0;
  unsigned digit = 0;
  const char* const integer_part = p;
  while (p != last && (digit = number_grammar::digit_of(*p)) < 10) {
    digits = digits * 10 + digit;
    ++p;
  }
  auto count = p - integer_part;
  std::ptrdiff_t decimals = 0;
  if (p != last && *p == '.') {
    const char* const fraction = ++p;
    while (p != last && (digit = number_grammar::digit_of(*p)) < 10) {
      digits = digits * 10 + digit;
      ++p;
    }
    decimals = p - fraction;
    count += decimals;
  }
  if (count == 0 || count > most_digits || decimals > most_decimals) return false;
  reading.end = static_cast<std::size_t>(p - first);
  while (p != last && number_grammar::is_blank_within_number(*p)) ++p;
  if (p != last && number_grammar::continues_number(*p)) return false;
  reading.digits = digits;
  reading.decimals = static_cast<int>(decimals);
  return true;
}

// The value a reading stands for: one division, as proved below.
inline double value_of(const Reading& reading) {
  if (reading.digits == 0) return 0.0;
  const double magnitude = static_cast<double>(reading.digits) /
                           powers_of_ten[static_cast<std::size_t>(reading.decimals)];
  return reading.negative ? -magnitude : magnitude;
}

}  // namespace short_decimal

// Why one division gives the bits of the full steps. A short plain decimal stands for
// x = N / 10^k, N the integer of its digits (N < 10^15 < 2^50) and k <= 3 its decimals; let
// N > 0 (no significant digit gives +0 both ways), and leave the sign aside, as both ways
// apply it last.
//
// 1. The division. N and 10^k are below 2^53, so both are doubles exactly, and an IEEE
//    division rounds their exact quotient x to the nearest double.
//
// 2. The full steps. With d the significant digits of N, M = N * 10^(18 - d) is exact and
//    M * 10^T = x for T = d - 18 - k, which lies in -20..-3. |T| has two octal digits at
//    most, so the steps form at most two products, by 10^-(|T| mod 8) and by 10^-8 or
//    10^-16. Each entry is the 64-bit value nearest its power, within a relative 2^-64, and
//    each product is rounded to 64 bits, within a relative 2^-64 again. So the scaled value
//    is x (1 + e) with |e| <= (1 + 2^-64)^4 - 1 < 2^-61.99, and it is then rounded once to
//    a double.
//
// 3. No rounding boundary lies that close to x. Let x lie in [2^(q+52), 2^(q+53)), where the
//    doubles are 2^q apart; q <= -3, since x < 2^50. Rounding to a double changes only at the
//    midpoints between neighbouring doubles. Those of x's binade are m = (2j + 1) 2^(q-1),
//    and x - m = (2^(1-q) N - (2j + 1) 10^k) / (2^(1-q) 10^k). As 1 - q >= 4 > k, the
//    numerator is 2^k times an odd number (2^(1-q-k) N is even, (2j + 1) 5^k odd), so it is
//    not 0 (x is never a tie) and |x - m| >= 2^k / (2^(1-q) 10^k) = 2^(q-1) / 5^k, more than
//    x 2^-54 / 125 > x 2^-61. The midpoints below the binade lie at least 2^(q-2) below x,
//    more than x 2^-55; those above it lie beyond the binade's last midpoint.
//
// So x and the scaled value lie between the same two midpoints and round to the same double:
// the nearest to x, which the division gives.
//
// The quick way has two readings, and scan_number tries each at most once: its inline head
// the word-at-a-time one, which takes the common text, a right-aligned column; its part out
// of line the byte-wise one, which takes any other short plain decimal, before the full
// steps. Each gives the number when it is a short plain decimal it reads, and nothing for
// every other text. Neither fails: a text that could fail is not a short plain decimal.

// The number from `start` on, at most eight spaces before the last eight bytes of the text
// and then a number that fills those bytes after spaces.
inline std::optional<NumberScan> scan_right_aligned_decimal(std::string_view text,
                                                            std::size_t start) {
  short_decimal::Reading reading;
  if (!short_decimal::read_right_aligned(text, start, reading)) return std::nullopt;
  return NumberScan{short_decimal::value_of(reading), reading.end};
}

// The number at `first`, where the spaces, tabs and line feeds before it are behind.
inline std::optional<NumberScan> scan_short_decimal_bytewise(std::string_view text,
                                                             std::size_t first) {
  short_decimal::Reading reading;
  if (!short_decimal::read_bytewise(text, first, reading)) return std::nullopt;
  return NumberScan{short_decimal::value_of(reading), reading.end};
}

}  // namespace lotwright
