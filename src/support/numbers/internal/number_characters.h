// The characters of the number grammar in one table: what each character may be in a number
// (a digit, a blank, a sign, the point, an exponent letter, a type suffix), which every reader
// of numbers asks, the quick way and the full steps alike, so that the grammar is written once.
// Internal to the numbers: offered for the inline head of scan_number only.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace lotwright::number_grammar {

enum CharacterClass : std::uint8_t {
  digit = 1 << 0,            // 0 to 9
  blank = 1 << 1,            // space, tab, LF, CR: passed over inside a number, never ending it
  skipped_before = 1 << 2,   // space, tab, LF: skipped before a number, which a CR is not
  sign = 1 << 3,             // "+", "-"
  point = 1 << 4,            // "."
  exponent_letter = 1 << 5,  // E or D, either case
  type_suffix = 1 << 6,      // "#", "!", "%", "&" ("&" also begins a prefixed number)
};

inline constexpr std::array<std::uint8_t, 256> character_classes = [] {
  std::array<std::uint8_t, 256> classes{};
  const auto mark = [&classes](std::string_view characters, std::uint8_t kind) {
    for (const char c : characters) classes[static_cast<unsigned char>(c)] |= kind;
  };
  mark("0123456789", digit);
  mark(" \t\n\r", blank);
  mark(" \t\n", skipped_before);
  mark("+-", sign);
  mark(".", point);
  mark("EeDd", exponent_letter);
  mark("#!%&", type_suffix);
  return classes;
}();

constexpr bool is_any_of(char c, unsigned kinds) {
  return (character_classes[static_cast<unsigned char>(c)] & kinds) != 0;
}

// The digit's value, or a value of 10 or more for any other character; and a sign. Each by
// arithmetic rather than the table, which the word-at-a-time reading needs (a load would
// lengthen its chain), and checked against the table here.
constexpr unsigned digit_of(char c) {
  return static_cast<unsigned>(static_cast<unsigned char>(c)) - unsigned{'0'};
}
constexpr bool is_sign(char c) {
  return c == '+' || c == '-';
}
static_assert([] {
  for (int code = 0; code < 256; ++code) {
    const auto c = static_cast<char>(code);
    if ((digit_of(c) < 10) != is_any_of(c, digit) || is_sign(c) != is_any_of(c, sign)) {
      return false;
    }
  }
  return true;
}());

constexpr bool is_blank_within_number(char c) {
  return is_any_of(c, blank);
}

// What a decimal number can still take after its digits and the blanks after them: a digit, a
// point, an exponent letter or a type suffix. Any other character, or the end, ends it.
constexpr bool continues_number(char c) {
  return is_any_of(c, digit | point | exponent_letter | type_suffix);
}

// What the full steps can take anything from: the characters that continue a number, a sign,
// "&" (a type suffix too) and a blank, of which a CR is the one not skipped before the number.
// From any other character no number starts, and the text reads as 0 without a failure.
constexpr bool could_begin_number(char c) {
  return is_any_of(c, digit | point | exponent_letter | type_suffix | sign | blank);
}

// The first character from `start` on (at most the end) that is not skipped before a number:
// right-aligned columns begin with a run of spaces, looked at eight at a time.
inline std::size_t skip_blanks_before_number(std::string_view text, std::size_t start) {
  constexpr std::uint64_t spaces = 0x2020202020202020u;
  std::size_t i = start < text.size() ? start : text.size();
  if constexpr (std::endian::native == std::endian::little) {
    while (text.size() - i >= 8) {
      std::uint64_t word;
      std::memcpy(&word, text.data() + i, sizeof word);
      const std::uint64_t others = word ^ spaces;  // 0 bytes where the spaces are
      if (others != 0) {
        i += static_cast<std::size_t>(std::countr_zero(others) / 8);  // the first other byte
        break;
      }
      i += 8;
    }
  }
  while (i < text.size() && is_any_of(text[i], skipped_before)) ++i;
  return i;
}

}  // namespace lotwright::number_grammar
