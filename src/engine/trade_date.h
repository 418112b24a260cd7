// The trade date of a transaction line: its columns 1-6, YYMMDD, copied into a value of eight
// bytes that a lot, a sale and a gain row each hold, with what the stages ask of it: whether
// it names a day, its order among dates, its century and its parts. A date whose first two
// characters are the digits 00 to 70 is of 2000 to 2070; every other date (71 to 99, and a
// year that is not two digits: a blank, a sign, a letter) is of the 1900s. Dates sort by
// century, then as text by character codes; cut into parts, a year counts from 1900, so 05
// gives 105.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lotwright {

// The two-digit years 00 to 70 are 2000 to 2070; 71 to 99 are 1971 to 1999.
inline constexpr int last_year_of_2000s = 70;

struct DateParts {
  int year = 0;  // counted from 1900: 87 for 1987, 105 for 2005
  int month = 0;
  int day = 0;
};

class TradeDate {
 public:
  static constexpr std::size_t length = 6;

  // Six blanks.
  constexpr TradeDate() noexcept = default;
  // Implicit: a date is made from its columns, the text's first six characters. A shorter
  // text, which no line of a transaction file gives (a line of fewer than 60 characters is
  // no transaction), is filled out with blanks, so that every date has six characters.
  constexpr TradeDate(std::string_view text) noexcept {
    if (text.size() >= length) {
      std::copy_n(text.data(), length, bytes_.data());  // every date of a file: one move
    } else {
      std::fill_n(std::copy(text.begin(), text.end(), bytes_.data()), length - text.size(), ' ');
    }
    bytes_[century_byte] = is_two_digits_up_to(bytes_[0], bytes_[1], last_year_of_2000s);
  }
  constexpr TradeDate(const char* text) noexcept : TradeDate(std::string_view(text)) {}
  TradeDate(const std::string& text) noexcept : TradeDate(std::string_view(text)) {}

  // The six characters as read.
  constexpr std::string_view text() const noexcept { return {bytes_.data(), length}; }
  constexpr operator std::string_view() const noexcept { return text(); }

  // 1900 or 2000: the one place that decides the century of a date.
  constexpr int century() const noexcept { return bytes_[century_byte] != 0 ? 2000 : 1900; }

  // Characters 1-2, 3-4 and 5-6, each the number its two digits write, for a date of six
  // digits, as every date of the lists is; a date of the 2000s adds 100 to its year.
  constexpr DateParts parts() const noexcept {
    return {two_digits(0) + (century() - 1900), two_digits(2), two_digits(4)};
  }

  // Whether the date is six digits that name a day of the calendar: a month from 01 to 12
  // and a day from 01 to the month's last, 29 February in leap years alone, the year of its
  // century (00 is 2000, a leap year).
  constexpr bool is_calendar_date() const noexcept {
    for (const char c : text()) {
      if (c < '0' || c > '9') return false;
    }
    const DateParts date = parts();
    if (date.month < 1 || date.month > 12 || date.day < 1) return false;
    const int year = 1900 + date.year;
    const bool leap_year = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    constexpr std::array<int, 12> days_in_month{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int last_day = days_in_month[static_cast<std::size_t>(date.month - 1)] +
                         (date.month == 2 && leap_year ? 1 : 0);
    return date.day <= last_day;
  }

  // The date as one number in the order of dates: its century above its six characters,
  // each by its unsigned code, the first the most significant. Every date that names a day
  // has a key above 0.
  constexpr std::uint64_t order_key() const noexcept {
    // The eight bytes read first-most-significant hold the characters above the century
    // byte and the zero byte: shifted down, they leave the characters alone.
    const std::uint64_t characters =
        most_significant_first(std::bit_cast<std::uint64_t>(bytes_)) >> 16;
    return std::uint64_t{static_cast<unsigned char>(bytes_[century_byte])} << 48 | characters;
  }

  // The century byte follows from the characters and the last byte is always zero, so equal
  // dates are equal values, eight bytes compared as one number. Against a string_view,
  // compare text(): both conversions would fit.
  friend constexpr bool operator==(const TradeDate& a, const TradeDate& b) noexcept {
    return std::bit_cast<std::uint64_t>(a.bytes_) == std::bit_cast<std::uint64_t>(b.bytes_);
  }

 private:
  static constexpr std::size_t century_byte = length;

  static constexpr char is_two_digits_up_to(char tens, char units, int most) {
    const auto digit = [](char c) { return static_cast<unsigned>(c) - unsigned{'0'}; };
    if (digit(tens) > 9 || digit(units) > 9) return 0;
    return digit(tens) * 10 + digit(units) <= static_cast<unsigned>(most) ? 1 : 0;
  }
  // The number whose bytes in memory are `word`'s, the first byte the most significant.
  static constexpr std::uint64_t most_significant_first(std::uint64_t word) {
    if constexpr (std::endian::native == std::endian::big) return word;
    word = (word & 0x00000000FFFFFFFFu) << 32 | (word & 0xFFFFFFFF00000000u) >> 32;
    word = (word & 0x0000FFFF0000FFFFu) << 16 | (word & 0xFFFF0000FFFF0000u) >> 16;
    return (word & 0x00FF00FF00FF00FFu) << 8 | (word & 0xFF00FF00FF00FF00u) >> 8;
  }
  constexpr int two_digits(std::size_t start) const {
    return (bytes_[start] - '0') * 10 + (bytes_[start + 1] - '0');
  }

  // The six characters, then 1 for a date of the 2000s (0 for one of the 1900s), then a zero
  // byte.
  std::array<char, 8> bytes_{' ', ' ', ' ', ' ', ' ', ' ', 0, 0};
};

static_assert(sizeof(TradeDate) == sizeof(std::uint64_t));

}  // namespace lotwright
