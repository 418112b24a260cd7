// The money conformance program. From a fixed seed it generates millions of inputs to the
// extended arithmetic, the cent and thousandth rounding, number scanning, decimal forms and
// the template formatter, and prints one line per category: its name, the number of cases
// and a 64-bit FNV-1a digest of the results' bits. Two builds (another CPU, another compiler,
// another optimisation level) give the same money exactly when they print the same lines; a
// line that differs names the category where they part.
//
// Usage: money_digest [percent]. The percent (1 to 100, default 100) scales every count, so
// that a slow build can run a smaller sweep; both sides of a comparison must use the same.
//
// The inputs are made with integer operations and the exactly rounded double operations
// (+, -, *, /) only, never with the mathematical library, so every platform makes the same
// inputs; only the code under test can make two builds differ. For the same reason each
// draw from the generator is sequenced: a statement of its own, or one side of &&, ?: or a
// braced list, never two arguments of one call, whose order of evaluation is unspecified
// (and does differ between x86-64 and aarch64 builds of the same compiler).

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "support/format/decimal_form.h"
#include "support/format/template_formatter.h"
#include "support/numbers/extended_float.h"
#include "support/numbers/number_text.h"
#include "support/numbers/powers_of_ten.h"
#include "support/numbers/rounding.h"
#include "support/run/run_failure.h"

// The build whose long double is the plain double checks that it really is.
#if defined(LOTWRIGHT_LONG_DOUBLE_IS_DOUBLE)
static_assert(sizeof(long double) == sizeof(double) && LDBL_MANT_DIG == DBL_MANT_DIG,
              "this build's long double must be the plain double");
#endif

namespace lotwright {
namespace {

constexpr std::uint64_t seed = 0x4C6F7477726967A5;

// xoshiro256** seeded through splitmix64: defined by its arithmetic alone, so every platform
// draws the same numbers (the standard library's distributions may differ between libraries).
class Random {
 public:
  explicit Random(std::uint64_t start) {
    for (std::uint64_t& word : state_) {
      start += 0x9E3779B97F4A7C15;
      std::uint64_t z = start;
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EB;
      word = z ^ (z >> 31);
    }
  }

  std::uint64_t next() {
    const std::uint64_t result = std::rotl(state_[1] * 5, 7) * 9;
    const std::uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = std::rotl(state_[3], 45);
    return result;
  }

  std::uint64_t below(std::uint64_t n) { return next() % n; }  // n > 0
  std::int64_t between(std::int64_t low, std::int64_t high) {  // low <= high
    return low + static_cast<std::int64_t>(below(static_cast<std::uint64_t>(high - low) + 1));
  }
  int between_int(int low, int high) { return static_cast<int>(between(low, high)); }
  bool one_in(std::uint64_t n) { return below(n) == 0; }
  bool coin() { return (next() >> 63) != 0; }

 private:
  std::array<std::uint64_t, 4> state_{};
};

// 64-bit FNV-1a over the bytes of the results, each value fed in a fixed width and byte order.
class Digest {
 public:
  void add_byte(std::uint8_t byte) { hash_ = (hash_ ^ byte) * 0x100000001B3; }
  void add_bits(std::uint64_t bits) {
    for (int i = 0; i < 64; i += 8) add_byte(static_cast<std::uint8_t>(bits >> i));
  }
  void add_int(std::int64_t n) { add_bits(static_cast<std::uint64_t>(n)); }
  void add_double(double x) { add_bits(std::bit_cast<std::uint64_t>(x)); }
  void add_text(std::string_view text) {
    add_bits(text.size());
    for (const char c : text) add_byte(static_cast<unsigned char>(c));
  }
  void add_extended(const ExtendedFloat& x) {
    add_byte(x.is_negative() ? 1 : 0);
    add_bits(x.significand());
    add_int(x.exponent());
  }
  // A failure counts by its number alone: the address it carries names a source line.
  void add_failure(const RunFailure& failure) {
    add_bits(0xFA11FA11FA11FA11);
    add_byte(failure.number());
  }
  std::uint64_t value() const { return hash_; }

 private:
  std::uint64_t hash_ = 0xCBF29CE484222325;
};

constexpr std::uint64_t top_bit = std::uint64_t{1} << 63;

std::uint64_t power_of_ten_integer(int k) {  // k <= 19
  std::uint64_t power = 1;
  for (int i = 0; i < k; ++i) power *= 10;
  return power;
}

// A random natural number of 1 to max_digits decimal digits, the digit count drawn first so
// that short and long numbers are equally common.
std::uint64_t random_digits(Random& r, int max_digits) {
  return r.below(power_of_ten_integer(r.between_int(1, max_digits)));
}

double with_sign(bool negative, double x) {
  return negative ? -x : x;
}

// ---- Inputs of the extended arithmetic ----

// A significand with its top bit set: mostly random bits, often few significant bits (whose
// products and sums fall on exact halves), and the patterns at the rounding boundaries.
std::uint64_t random_significand(Random& r) {
  switch (r.below(8)) {
    case 0:
    case 1: {
      const int bits = r.between_int(1, 64);
      const std::uint64_t value = (r.next() >> (64 - bits)) | (std::uint64_t{1} << (bits - 1));
      return value << (64 - bits);
    }
    case 2: {
      constexpr std::array<std::uint64_t, 10> edges{
          top_bit,           top_bit + 1,     ~std::uint64_t{0},
          ~std::uint64_t{1}, top_bit | 0x400, top_bit | 0x3FF,
          top_bit | 0x401,   top_bit | 0xC00, 0xFFFFFFFFFFFFFC00,
          0xC000000000000000};
      return edges[r.below(edges.size())];
    }
    case 3: {
      // The 11 bits a double drops: just below, at and just above a half, or at a multiple of
      // a power of two.
      constexpr std::array<std::uint64_t, 5> low_bits{0x400, 0x3FF, 0x401, 0x000, 0x7FF};
      const std::uint64_t high_bits = (r.next() | top_bit) & ~std::uint64_t{0x7FF};
      return high_bits | low_bits[r.below(low_bits.size())];
    }
    default:
      return r.next() | top_bit;
  }
}

// A value whose significand is random_significand's and whose exponent lies in low..high;
// now and then a zero of either sign.
ExtendedFloat random_extended(Random& r, int low, int high) {
  const bool negative = r.coin();
  if (r.one_in(64)) return ExtendedFloat::from_parts(negative, 0, 0);
  const std::uint64_t significand = random_significand(r);
  return ExtendedFloat::from_parts(negative, significand, r.between_int(low, high));
}

struct Operands {
  ExtendedFloat a;
  ExtendedFloat b;
};

// Addends mostly near each other in exponent, where roundings and cancellations happen, now
// and then equal or opposite, and now and then far apart.
Operands addends(Random& r) {
  const ExtendedFloat a = random_extended(r, -200, 200);
  if (r.one_in(32)) return {a, r.coin() ? a : -a};
  const int distance = r.one_in(4) ? r.between_int(-400, 400) : r.between_int(-3, 130);
  const bool negative = r.coin();
  return {a, ExtendedFloat::from_parts(negative, random_significand(r), a.exponent() - distance)};
}

std::uint64_t digest_extended_add(Random& r, std::uint64_t count, Digest& digest) {
  for (std::uint64_t i = 0; i < count; ++i) {
    const Operands o = addends(r);
    digest.add_extended(o.a + o.b);
  }
  return count;
}

std::uint64_t digest_extended_subtract(Random& r, std::uint64_t count, Digest& digest) {
  for (std::uint64_t i = 0; i < count; ++i) {
    const Operands o = addends(r);
    digest.add_extended(o.a - o.b);
  }
  return count;
}

std::uint64_t digest_extended_multiply(Random& r, std::uint64_t count, Digest& digest) {
  for (std::uint64_t i = 0; i < count; ++i) {
    const ExtendedFloat a = random_extended(r, -300, 300);
    digest.add_extended(a * random_extended(r, -300, 300));
  }
  return count;
}

std::uint64_t digest_extended_divide(Random& r, std::uint64_t count, Digest& digest) {
  for (std::uint64_t i = 0; i < count; ++i) {
    const ExtendedFloat a = random_extended(r, -300, 300);
    ExtendedFloat b = random_extended(r, -300, 300);
    if (b.is_zero()) b = ExtendedFloat::from_parts(b.is_negative(), random_significand(r), 0);
    digest.add_extended(a / b);
  }
  return count;
}

std::uint64_t digest_extended_floor(Random& r, std::uint64_t count, Digest& digest) {
  for (std::uint64_t i = 0; i < count; ++i) {
    // Leading bit from 2^-67 to 2^66: fractions, integers and values beyond 64 integer bits.
    digest.add_extended(random_extended(r, -130, 3).floor());
  }
  return count;
}

std::uint64_t digest_extended_compare(Random& r, std::uint64_t count, Digest& digest) {
  for (std::uint64_t i = 0; i < count; ++i) {
    const Operands o = addends(r);
    const std::partial_ordering order = o.a <=> o.b;
    digest.add_byte(order < 0 ? 1 : order > 0 ? 2 : 3);
    digest.add_byte(o.a == o.b ? 1 : 0);
  }
  return count;
}

std::uint64_t digest_extended_to_double(Random& r, std::uint64_t count, Digest& digest) {
  for (std::uint64_t i = 0; i < count; ++i) {
    // The exponent of the leading bit: anywhere, across the subnormal range and below it,
    // around the overflow threshold, or in the range of money.
    int leading = 0;
    switch (r.below(4)) {
      case 0:
        leading = r.between_int(-1100, 1030);
        break;
      case 1:
        leading = r.between_int(-1080, -1018);
        break;
      case 2:
        leading = r.between_int(1020, 1025);
        break;
      default:
        leading = r.between_int(-40, 60);
        break;
    }
    const ExtendedFloat x = random_extended(r, leading - 63, leading - 63);
    digest.add_double(x.to_double());
  }
  return count;
}

std::uint64_t digest_power_of_ten_table(Random&, std::uint64_t, Digest& digest) {
  for (const PowerOfTen& entry : power_of_ten_table()) {
    digest.add_int(entry.decimal_exponent);
    digest.add_bits(entry.significand);
    digest.add_int(entry.binary_exponent);
  }
  return power_of_ten_count;
}

std::uint64_t digest_power_of_ten_scale(Random& r, std::uint64_t count, Digest& digest) {
  for (std::uint64_t i = 0; i < count; ++i) {
    const ExtendedFloat x = random_extended(r, -64, 0);
    digest.add_extended(scale_by_power_of_ten(x, r.between_int(-383, 383)));
  }
  return count;
}

// ---- Doubles for rounding and formatting ----

// 10^e for -323 <= e <= 308 as repeated products and quotients: not the nearest doubles
// beyond 10^22, but the same on every platform, which is all an input needs.
const std::array<double, 632>& powers_of_ten_double() {
  static const std::array<double, 632> table = [] {
    std::array<double, 632> t{};
    t[323] = 1.0;
    for (int e = 1; e <= 308; ++e) t[323 + e] = t[323 + e - 1] * 10.0;
    for (int e = 1; e <= 323; ++e) t[323 - e] = t[323 - e + 1] / 10.0;
    return t;
  }();
  return table;
}

double power_of_ten_double(int e) {
  return powers_of_ten_double()[static_cast<std::size_t>(e + 323)];
}

// The double `steps` units in the last place away from x (x finite, the result too).
double neighbour(double x, int steps) {
  const auto bits = static_cast<std::int64_t>(std::bit_cast<std::uint64_t>(x));
  return std::bit_cast<double>(static_cast<std::uint64_t>(bits + steps));
}

double random_finite_double(Random& r) {
  std::uint64_t bits = r.next();
  if (((bits >> 52) & 0x7FF) == 0x7FF) bits ^= std::uint64_t{1} << 62;
  return std::bit_cast<double>(bits);
}

// A double as money and shares come: amounts with cents, prices and shares with thousandths,
// products of price and shares, exact halves of the rounding, doubles near a half cent, and
// any double at all.
double money_double(Random& r) {
  const bool negative = r.coin();
  switch (r.below(8)) {
    case 0:
      return with_sign(negative, static_cast<double>(random_digits(r, 12)) / 100.0);
    case 1:
      return with_sign(negative, static_cast<double>(random_digits(r, 12)) / 1000.0);
    case 2: {
      const double price = static_cast<double>(random_digits(r, 8)) / 1000.0;
      const double shares = static_cast<double>(random_digits(r, 8)) / 1000.0;
      return with_sign(negative, price * shares);
    }
    case 3: {
      // m / 2^k: for k = 3 (cents) and k = 4 (thousandths) an odd m is an exact half.
      const auto m = static_cast<double>(r.below(std::uint64_t{1} << r.between_int(1, 44)));
      return with_sign(negative, m / static_cast<double>(1 << r.between_int(0, 6)));
    }
    case 4: {
      const double half_cent = static_cast<double>(2 * random_digits(r, 11) + 1) / 200.0;
      return with_sign(negative, neighbour(half_cent, r.between_int(-2, 2)));
    }
    case 5: {
      // A double in the money range: exponent field for 2^-30 to 2^40.
      const std::uint64_t exponent_field = static_cast<std::uint64_t>(r.between(1023 - 30, 1063));
      const std::uint64_t bits = (exponent_field << 52) | (r.next() >> 12);
      return with_sign(negative, std::bit_cast<double>(bits));
    }
    case 6:
      return static_cast<double>(r.between(-100000, 100000)) / 100.0;
    default:
      return random_finite_double(r);
  }
}

// Any double for the decimal form: random bits, short decimals and their neighbours, powers
// of ten across the range and their neighbours.
double decimal_double(Random& r) {
  const bool negative = r.coin();
  switch (r.below(4)) {
    case 0:
      return random_finite_double(r);
    case 1: {
      const auto k = static_cast<double>(random_digits(r, 17));
      const double scale = power_of_ten_double(r.between_int(0, 22));
      return with_sign(negative, r.coin() ? k / scale : k * scale);
    }
    case 2: {
      const auto k = static_cast<double>(random_digits(r, 16) + 1);
      const double x = k / power_of_ten_double(r.between_int(0, 22));
      return with_sign(negative, neighbour(x, r.between_int(-3, 3)));
    }
    default: {
      const double x = power_of_ten_double(r.between_int(-300, 307));
      return with_sign(negative, neighbour(x, r.between_int(-2, 2)));
    }
  }
}

std::uint64_t digest_round2_random(Random& r, std::uint64_t count, Digest& digest) {
  for (std::uint64_t i = 0; i < count; ++i) digest.add_double(round2(money_double(r)));
  return count;
}

std::uint64_t digest_round_thousandths_random(Random& r, std::uint64_t count, Digest& digest) {
  for (std::uint64_t i = 0; i < count; ++i) {
    digest.add_double(round_thousandths(money_double(r)));
  }
  return count;
}

// Every value k / scale for |k| <= count / 4 and the half-way doubles (2k + 1) / (2 scale)
// between them, each the nearest double (a division is rounded exactly).
std::uint64_t digest_every_step(std::uint64_t count, Digest& digest, double scale,
                                double (*round)(double)) {
  const auto last = static_cast<std::int64_t>(count / 4);
  std::uint64_t cases = 0;
  for (std::int64_t k = -last; k <= last; ++k) {
    digest.add_double(round(static_cast<double>(k) / scale));
    digest.add_double(round(static_cast<double>(2 * k + 1) / (2 * scale)));
    cases += 2;
  }
  return cases;
}

std::uint64_t digest_round2_cents(Random&, std::uint64_t count, Digest& digest) {
  return digest_every_step(count, digest, 100.0, round2);
}

std::uint64_t digest_round_thousandths_mills(Random&, std::uint64_t count, Digest& digest) {
  return digest_every_step(count, digest, 1000.0, round_thousandths);
}

// ---- Number scanning ----

std::string decimal_text(std::uint64_t n) {
  std::array<char, 24> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), n);
  return std::string(buffer.data(), result.ptr);
}

// One column of a transaction line: 9 or 10 characters, a number with 0 to 3 decimals, mostly
// right-aligned behind blanks, sometimes left-aligned, with leading zeros, with blanks inside,
// empty, or a lone sign or point.
std::string column_text(Random& r) {
  const std::size_t width = r.coin() ? 10 : 9;
  if (r.one_in(32)) return std::string(width, ' ');
  if (r.one_in(64)) return std::string(width - 1, ' ') + (r.coin() ? "-" : ".");
  const int decimals = r.between_int(0, 3);
  const int max_digits = static_cast<int>(width) - 1 - (decimals > 0 ? 1 : 0);
  std::string digits = decimal_text(random_digits(r, max_digits));
  if (r.one_in(8)) digits.insert(0, static_cast<std::size_t>(r.between_int(1, 3)), '0');
  if (digits.size() <= static_cast<std::size_t>(decimals)) {
    digits.insert(0, static_cast<std::size_t>(decimals) + 1 - digits.size(), '0');
  }
  if (decimals > 0) digits.insert(digits.size() - static_cast<std::size_t>(decimals), ".");
  std::string body = (r.one_in(4) ? "-" : "") + digits;
  if (r.one_in(16)) body.insert(static_cast<std::size_t>(r.below(body.size() + 1)), " ");
  if (body.size() > width) body.resize(width);
  const std::size_t blanks = width - body.size();
  if (r.one_in(8)) return body + std::string(blanks, ' ');
  if (r.one_in(8)) {
    const auto before = static_cast<std::size_t>(r.below(blanks + 1));
    return std::string(before, ' ') + body + std::string(blanks - before, ' ');
  }
  return std::string(blanks, ' ') + body;
}

char random_of(Random& r, std::string_view characters) {
  return characters[r.below(characters.size())];
}

constexpr std::string_view blanks = " \t\n\r";

void append_digits(Random& r, std::string& text, std::size_t count, bool with_blanks) {
  for (std::size_t i = 0; i < count; ++i) {
    text += static_cast<char>('0' + r.below(10));
    if (with_blanks && r.one_in(12)) text += random_of(r, blanks);
  }
}

// Any text a number may be scanned from: decimal numbers with signs, points, exponents and
// suffixes and blanks among them (sometimes longer than the scan's limit of 255 characters),
// prefixed numbers, and other characters, bytes above 127 included.
std::string scan_text(Random& r) {
  constexpr std::string_view garbage = "0123456789.+-eEdD #!%&,$HhOoAaFfXZ\t\n\r\x80\xA0\xFF";
  std::string text;
  if (r.coin()) {
    const auto count = static_cast<std::size_t>(r.between_int(1, 3));
    text.append(count, random_of(r, blanks));
  }
  const std::uint64_t form = r.below(10);
  const bool with_blanks = r.one_in(4);
  if (form < 8) {
    if (r.coin()) text += r.coin() ? '-' : '+';
    if (with_blanks && r.coin()) text += ' ';
    if (r.one_in(4)) text.append(static_cast<std::size_t>(r.between_int(1, 30)), '0');
    const std::size_t digits = r.one_in(64) ? static_cast<std::size_t>(r.between_int(240, 300))
                                            : static_cast<std::size_t>(r.between_int(0, 25));
    const std::size_t point = r.coin() ? static_cast<std::size_t>(r.below(digits + 1)) : digits + 1;
    if (point <= digits) {
      append_digits(r, text, point, with_blanks);
      text += '.';
      if (r.one_in(4)) text.append(static_cast<std::size_t>(r.between_int(1, 30)), '0');
      append_digits(r, text, digits - point, with_blanks);
    } else {
      append_digits(r, text, digits, with_blanks);
    }
    if (r.coin()) {
      text += random_of(r, "EeDd");
      if (with_blanks && r.coin()) text += ' ';
      if (r.coin()) text += r.coin() ? '-' : '+';
      append_digits(
          r, text,
          static_cast<std::size_t>(r.one_in(8) ? r.between_int(4, 7) : r.between_int(0, 3)),
          with_blanks);
    }
  } else if (form == 8) {
    text += '&';
    if (r.coin()) text += random_of(r, "HhOo");
    if (r.one_in(4)) text += r.coin() ? '-' : '+';
    const int digits = r.between_int(0, 12);
    for (int i = 0; i < digits; ++i) text += random_of(r, "0123456789ABCDEFabcdef");
  }
  if (r.one_in(8)) {
    if (with_blanks) text += ' ';
    text += random_of(r, "#!%&");
  }
  const int tail = r.one_in(2) ? 0 : r.between_int(1, 8);
  for (int i = 0; i < tail; ++i) text += random_of(r, garbage);
  return text;
}

void digest_scan(Digest& digest, std::string_view text, std::size_t start) {
  try {
    const NumberScan scan = scan_number(text, start);
    digest.add_double(scan.value);
    digest.add_bits(scan.end);
  } catch (const RunFailure& failure) {
    digest.add_failure(failure);
  }
}

std::uint64_t digest_scan_columns(Random& r, std::uint64_t count, Digest& digest) {
  for (std::uint64_t i = 0; i < count; ++i) digest_scan(digest, column_text(r), 0);
  return count;
}

std::uint64_t digest_scan_texts(Random& r, std::uint64_t count, Digest& digest) {
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::string text = scan_text(r);
    // Mostly from the start; now and then from inside the text or past its end.
    const std::size_t start = r.one_in(8) ? static_cast<std::size_t>(r.below(text.size() + 3)) : 0;
    digest_scan(digest, text, start);
  }
  return count;
}

// Integers, halves and other fractions around the 16-bit range, its boundaries and their
// neighbours, values far outside it, zeros, infinities and NaN.
double int16_input(Random& r) {
  const std::uint64_t kind = r.below(64);
  if (kind < 20) return static_cast<double>(r.between(-33000, 33000)) + 0.5;
  if (kind < 36) return static_cast<double>(r.between(-33000, 33000));
  if (kind < 52) return static_cast<double>(r.between(-33000000, 33000000)) / 1000.0;
  if (kind < 62) {
    constexpr std::array<double, 6> edges{-32768.5, 32767.5, -32768.0, 32767.0, 0.5, -0.5};
    const double edge = edges[r.below(edges.size())];
    return neighbour(edge, r.between_int(-2, 2));
  }
  if (kind == 62) {
    constexpr std::array<std::uint64_t, 5> specials{0x0000000000000000, 0x8000000000000000,
                                                    0x7FF0000000000000, 0xFFF0000000000000,
                                                    0x7FF8000000000000};
    return std::bit_cast<double>(specials[r.below(specials.size())]);
  }
  return random_finite_double(r);
}

std::uint64_t digest_round_to_int16(Random& r, std::uint64_t count, Digest& digest) {
  for (std::uint64_t i = 0; i < count; ++i) {
    try {
      digest.add_int(round_to_int16(int16_input(r)));
    } catch (const RunFailure& failure) {
      digest.add_failure(failure);
    }
  }
  return count;
}

// ---- Decimal forms and the formatter ----

std::uint64_t digest_decimal_form(Random& r, std::uint64_t count, Digest& digest) {
  for (std::uint64_t i = 0; i < count; ++i) {
    const DecimalForm form = to_decimal_form(decimal_double(r));
    digest.add_byte(form.negative ? 1 : 0);
    digest.add_text(form.digit_text());
    digest.add_int(form.exponent);
  }
  return count;
}

// The report's four templates, exactly as the report writer uses them.
constexpr std::array<std::string_view, 4> report_templates{
    "\\    \\    \\    \\ #######.### #########.## #########.## ##########.##",
    "          \\    \\########.### #########.## #########.## ##########.##",
    "    Total \\    \\########.### #########.## #########.## ##########.##",
    "    Grand Total ########.### #########.## #########.## ##########.##"};

// A date text: six digits as a transaction line holds them, now and then longer or shorter.
std::string date_text(Random& r) {
  std::string text;
  const std::size_t length = r.one_in(16) ? static_cast<std::size_t>(r.between_int(0, 9)) : 6;
  for (std::size_t i = 0; i < length; ++i) text += static_cast<char>('0' + r.below(10));
  return text;
}

// Shares in thousandths and amounts in cents as a report line carries them: their sums and
// differences with the noise of binary subtraction, values too wide for their fields, and any
// money double.
double report_value(Random& r, bool shares) {
  const double unit = shares ? 1000.0 : 100.0;
  switch (r.below(8)) {
    case 0:
    case 1:
    case 2: {
      const bool negative = r.coin();
      return with_sign(negative, static_cast<double>(random_digits(r, 11)) / unit);
    }
    case 3: {
      const double a = static_cast<double>(random_digits(r, 9)) / unit;
      const double b = static_cast<double>(random_digits(r, 9)) / unit;
      return a - b;
    }
    case 4: {
      const std::int64_t a = r.between(-100000, 100000);
      const std::int64_t b = r.between(-100000, 100000);
      return static_cast<double>(a) / unit + static_cast<double>(b) / unit -
             static_cast<double>(a + b) / unit;
    }
    case 5: {
      const bool negative = r.coin();
      const double wide = static_cast<double>(random_digits(r, 16));
      return with_sign(negative, wide * power_of_ten_double(r.between_int(0, 12)));
    }
    case 6:
      return round_thousandths(money_double(r));
    default:
      return money_double(r);
  }
}

std::uint64_t digest_report_templates(Random& r, std::uint64_t count, Digest& digest) {
  std::vector<TemplateItem> items;
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::size_t which = r.below(report_templates.size());
    items.clear();
    if (which == 0) items.emplace_back(date_text(r));
    if (which != 3) items.emplace_back(date_text(r));
    items.emplace_back(TemplateNumber{report_value(r, true)});
    for (int amount = 0; amount < 3; ++amount) {
      items.emplace_back(TemplateNumber{report_value(r, false)});
    }
    digest.add_byte(static_cast<std::uint8_t>(which));
    digest.add_text(format_template(report_templates[which], items));
  }
  return count;
}

// A numeric field with random options between literal text: a sign in front, "$$", "**" or
// "**$", positions with separators, a point and decimals, carets, a sign behind; now and then
// a field over the limit or a template with no field at all.
std::string numeric_template(Random& r) {
  std::string text = r.coin() ? "x" : "";
  if (r.one_in(6)) text += '+';
  constexpr std::array<std::string_view, 8> starts{"$$", "**", "**$", "", "", "", "", ""};
  text += starts[r.below(starts.size())];
  const int positions = r.one_in(16) ? r.between_int(13, 26) : r.between_int(0, 12);
  for (int i = 0; i < positions; ++i) {
    text += '#';
    if (r.one_in(6)) text += ',';
  }
  if (r.below(3) != 0) {
    text += '.';
    text.append(static_cast<std::size_t>(r.between_int(0, 10)), '#');
  }
  if (r.one_in(8)) text.append(r.coin() ? 4 : 5, '^');
  if (r.one_in(8)) text += r.coin() ? '-' : '+';
  if (r.coin()) text += r.coin() ? " y" : "_#";
  return text;
}

double field_value(Random& r) {
  if (r.one_in(64)) {
    constexpr std::array<std::uint64_t, 5> specials{0x0000000000000000, 0x8000000000000000,
                                                    0x7FF0000000000000, 0xFFF0000000000000,
                                                    0x7FF8000000000000};
    return std::bit_cast<double>(specials[r.below(specials.size())]);
  }
  return r.coin() ? money_double(r) : decimal_double(r);
}

std::uint64_t digest_numeric_fields(Random& r, std::uint64_t count, Digest& digest) {
  constexpr std::array<NumberWidth, 3> widths{
      NumberWidth::double_precision, NumberWidth::single_precision, NumberWidth::integer16};
  std::vector<TemplateItem> items;
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::string text = numeric_template(r);
    items.clear();
    const double value = field_value(r);
    items.emplace_back(TemplateNumber{value, widths[r.below(widths.size())]});
    if (r.one_in(8)) items.emplace_back(TemplateNumber{field_value(r)});
    if (r.one_in(64)) items.emplace_back(std::string("text"));
    try {
      digest.add_text(format_template(text, items));
    } catch (const RunFailure& failure) {
      digest.add_failure(failure);
    }
  }
  return count;
}

// ---- The categories ----

struct Category {
  std::string_view name;
  std::uint64_t base_count;  // cases at 100 percent
  std::uint64_t (*run)(Random&, std::uint64_t count, Digest&);
};

constexpr Category categories[] = {
    {"extended_add", 1000000, digest_extended_add},
    {"extended_subtract", 1000000, digest_extended_subtract},
    {"extended_multiply", 1000000, digest_extended_multiply},
    {"extended_divide", 1000000, digest_extended_divide},
    {"extended_floor", 1000000, digest_extended_floor},
    {"extended_compare", 1000000, digest_extended_compare},
    {"extended_to_double", 1000000, digest_extended_to_double},
    {"power_of_ten_table", 1, digest_power_of_ten_table},
    {"power_of_ten_scale", 1000000, digest_power_of_ten_scale},
    {"round2_random", 1000000, digest_round2_random},
    {"round2_cents", 2000000, digest_round2_cents},
    {"round_thousandths_random", 1000000, digest_round_thousandths_random},
    {"round_thousandths_mills", 2000000, digest_round_thousandths_mills},
    {"scan_number_columns", 1000000, digest_scan_columns},
    {"scan_number_texts", 600000, digest_scan_texts},
    {"round_to_int16", 1000000, digest_round_to_int16},
    {"to_decimal_form", 1000000, digest_decimal_form},
    {"format_report_templates", 200000, digest_report_templates},
    {"format_numeric_fields", 400000, digest_numeric_fields},
};

// Each category draws from a generator of its own, seeded from its name, so adding or
// resizing one leaves the inputs of the others as they were.
std::uint64_t category_seed(std::string_view name) {
  Digest digest;
  digest.add_text(name);
  return seed ^ digest.value();
}

int run(int percent) {
  std::printf("money_digest seed %016" PRIx64 " percent %d\n", seed, percent);
  for (const Category& category : categories) {
    Random random(category_seed(category.name));
    Digest digest;
    const std::uint64_t count =
        std::max<std::uint64_t>(1, category.base_count * static_cast<std::uint64_t>(percent) / 100);
    const std::uint64_t cases = category.run(random, count, digest);
    std::printf("%-26.*s %10" PRIu64 " %016" PRIx64 "\n", static_cast<int>(category.name.size()),
                category.name.data(), cases, digest.value());
  }
  return 0;
}

}  // namespace
}  // namespace lotwright

int main(int argc, char** argv) {
  int percent = 100;
  if (argc > 2) {
    std::fprintf(stderr, "usage: money_digest [percent]\n");
    return 2;
  }
  if (argc == 2) {
    const std::string_view argument = argv[1];
    const auto result =
        std::from_chars(argument.data(), argument.data() + argument.size(), percent);
    if (result.ec != std::errc{} || result.ptr != argument.data() + argument.size() ||
        percent < 1 || percent > 100) {
      std::fprintf(stderr, "money_digest: the percent must be a whole number from 1 to 100\n");
      return 2;
    }
  }
  return lotwright::run(percent);
}
