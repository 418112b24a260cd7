// The trade date of a transaction line: six characters YYMMDD, held as text. The reader
// keeps only calendar dates. A date whose first two characters are the digits 00 to 70 is
// of 2000 to 2070; every other date (71 to 99, and a year that is not two digits: a blank,
// a sign, a letter) is of the 1900s. Dates sort by century, then as text by character
// codes; cut into parts, a year counts from 1900, so 05 gives 105.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace lotwright {

// 1900 or 2000: the one place that decides the century of a date.
inline int century_of(std::string_view date) {
  constexpr int last_year_of_2000s = 70;
  const auto digit = [](char c) { return static_cast<unsigned>(c) - unsigned{'0'}; };
  if (date.size() < 2 || digit(date[0]) > 9 || digit(date[1]) > 9) return 1900;
  const unsigned year = digit(date[0]) * 10 + digit(date[1]);
  return year <= last_year_of_2000s ? 2000 : 1900;
}

struct DateParts {
  int year = 0;  // counted from 1900: 87 for 1987, 105 for 2005
  int month = 0;
  int day = 0;
};

// Characters 1-2, 3-4 and 5-6 of a date of six digits, as every date of the lists is, each
// the number its two digits write; a date of the 2000s adds 100 to its year.
inline DateParts date_parts(std::string_view date) {
  const auto two_digits = [&](std::size_t start) {
    return (date[start] - '0') * 10 + (date[start + 1] - '0');
  };
  return {two_digits(0) + (century_of(date) - 1900), two_digits(2), two_digits(4)};
}

// Whether a date is six digits that name a day of the calendar: a month from 01 to 12 and a
// day from 01 to the month's last, 29 February in leap years alone, the year of the century
// century_of gives it (00 is 2000, a leap year).
inline bool is_calendar_date(std::string_view date) {
  if (date.size() != 6) return false;
  for (const char c : date) {
    if (c < '0' || c > '9') return false;
  }
  const DateParts parts = date_parts(date);
  if (parts.month < 1 || parts.month > 12 || parts.day < 1) return false;
  const int year = 1900 + parts.year;
  const bool leap_year = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  constexpr std::array<int, 12> days_in_month{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const int last_day = days_in_month[static_cast<std::size_t>(parts.month - 1)] +
                       (parts.month == 2 && leap_year ? 1 : 0);
  return parts.day <= last_day;
}

// The six characters of a date as one number whose order is theirs by unsigned codes, the
// first the most significant.
inline std::uint64_t six_character_key(std::string_view date) {
  std::uint32_t first_four;
  std::uint16_t last_two;
  std::memcpy(&first_four, date.data(), sizeof first_four);
  std::memcpy(&last_two, date.data() + 4, sizeof last_two);
  if constexpr (std::endian::native == std::endian::little) {
    first_four = (first_four >> 24) | ((first_four >> 8) & 0xFF00u) |
                 ((first_four << 8) & 0xFF0000u) | (first_four << 24);
    last_two = static_cast<std::uint16_t>((last_two >> 8) | (last_two << 8));
  }
  return std::uint64_t{first_four} << 16 | last_two;
}

// A date of six characters, as every line's date is, as one number in the order of dates:
// its century above its characters.
inline std::uint64_t date_order_key(std::string_view date) {
  const std::uint64_t of_the_2000s = century_of(date) == 2000 ? 1 : 0;
  return of_the_2000s << 48 | six_character_key(date);
}

}  // namespace lotwright
