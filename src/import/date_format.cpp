/*
 * Reads a date, and a time when one follows it, by a format of % codes. A format is checked once
 * by parse, and read_date relies on that check when it walks the codes. read trims the field, lets
 * read_date take the date from its front, has to account for the text left over as a second date
 * or a time, and only then checks the day against the calendar and the years allowed.
 */
#include "import/date_format.h"

#include <array>
#include <utility>

#include "import/field_text.h"

namespace lotwright::importer {
namespace {

constexpr std::string_view iso_format = "%Y-%m-%d";
constexpr int window_century_turn = 70;  // two-digit years up to it are 20xx
constexpr std::int32_t milliseconds_per_hour = 3'600'000;

// Month names in the exports' languages, longest first where one begins another; English
// whole and short, and the short forms of Dutch, German, French and Swedish that differ.
constexpr std::array<std::pair<std::string_view, int>, 40> month_names{{
    {"january", 1},   {"february", 2},  {"march", 3},  {"april", 4},     {"may", 5},
    {"june", 6},      {"july", 7},      {"august", 8}, {"september", 9}, {"october", 10},
    {"november", 11}, {"december", 12}, {"sept", 9},   {"janv", 1},      {"févr", 2},
    {"mars", 3},      {"avr", 4},       {"juin", 6},   {"juil", 7},      {"août", 8},
    {"déc", 12},      {"jan", 1},       {"feb", 2},    {"mar", 3},       {"mär", 3},
    {"mrt", 3},       {"mrz", 3},       {"apr", 4},    {"mei", 5},       {"mai", 5},
    {"maj", 5},       {"jun", 6},       {"jul", 7},    {"aug", 8},       {"sep", 9},
    {"oct", 10},      {"okt", 10},      {"nov", 11},   {"dec", 12},      {"dez", 12},
}};

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// Bytes above ASCII count as letters, so "août" is read as one word.
bool is_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (static_cast<unsigned char>(c) & 0x80) != 0;
}

bool is_leap_year(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// month must be 1 to 12, as it indexes the array; read checks that before it calls.
int days_in_month(int year, int month) {
  constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && is_leap_year(year) ? 29 : days[month - 1];
}

// Reads `least` to `most` digits at `position`, as many as stand there.
std::optional<int> digits_at(std::string_view text, std::size_t& position, std::size_t least,
                             std::size_t most) {
  // On failure position stays past the digits read, so a caller that tries again has to set it
  // back. The callers ask for six digits at most, which an int holds.
  int value = 0;
  std::size_t count = 0;
  while (count < most && position < text.size() && is_digit(text[position])) {
    value = value * 10 + (text[position] - '0');
    ++position;
    ++count;
  }
  if (count < least) return std::nullopt;
  return value;
}

// A month's name at `position`, a dot after a short one taken with it ("Sept.").
std::optional<int> month_name_at(std::string_view text, std::size_t& position) {
  std::size_t end = position;
  while (end < text.size() && is_letter(text[end])) ++end;
  // The whole run of letters is compared, so "Marching" is not read as March; without a match
  // position stays where it was.
  const std::string_view word = text.substr(position, end - position);
  for (const auto& [name, month] : month_names) {
    if (!same_words(word, name)) continue;
    position = end;
    if (position < text.size() && text[position] == '.' && name.size() <= 4) ++position;
    return month;
  }
  return std::nullopt;
}

bool take(std::string_view& text, std::string_view prefix) {
  if (text.size() < prefix.size() || !same_words(text.substr(0, prefix.size()), prefix)) {
    return false;
  }
  text.remove_prefix(prefix.size());
  return true;
}

// A zone after a time: Z, +01:00, -0500, or a name such as UTC, ET or CEST.
bool is_zone(std::string_view text) {
  // Only the form is checked; an offset is not applied, so a time stays as the export writes it.
  text = trimmed(text);
  if (text.empty() || text == "Z") return true;
  if (text.front() == '+' || text.front() == '-') {
    std::size_t position = 1;
    if (!digits_at(text, position, 2, 2)) return false;
    if (position < text.size() && text[position] == ':') ++position;
    if (position < text.size() && !digits_at(text, position, 2, 2)) return false;
    return position == text.size();
  }
  if (text.front() == '(' && text.back() == ')') text = text.substr(1, text.size() - 2);
  if (text.size() < 2 || text.size() > 5) return false;
  for (const char c : text) {
    if (c < 'A' || c > 'Z') return false;
  }
  return true;
}

}  // namespace

std::optional<std::int32_t> read_time_of_day(std::string_view text) {
  text = trimmed(text);
  std::size_t position = 0;
  const auto hours = digits_at(text, position, 1, 2);
  if (!hours || position >= text.size() || (text[position] != ':' && text[position] != '.')) {
    // A time written as six digits, as some statements separate it from its date: 093000.
    position = 0;
    const auto packed = digits_at(text, position, 6, 6);
    if (!packed || !is_zone(text.substr(position))) return std::nullopt;
    // 093000 arrives as 93000: 9 hours, 930 % 100 = 30 minutes and 0 seconds, which make
    // 34,200,000 milliseconds.
    const int h = *packed / 10000, m = *packed / 100 % 100, s = *packed % 100;
    if (h > 23 || m > 59 || s > 59) return std::nullopt;
    return ((h * 60 + m) * 60 + s) * 1000;
  }
  ++position;
  const auto minutes = digits_at(text, position, 2, 2);
  if (!minutes) return std::nullopt;
  int seconds = 0;
  int milliseconds = 0;
  if (position < text.size() && text[position] == ':') {
    ++position;
    const auto read = digits_at(text, position, 2, 2);
    if (!read) return std::nullopt;
    seconds = *read;
    if (position < text.size() && (text[position] == '.' || text[position] == ',')) {
      ++position;
      // The scale falls from 100 to 10, 1 and then 0, so .5 gives 500 and .1234 gives 123; digits
      // after the third are passed over.
      int scale = 100;
      const std::size_t start = position;
      while (position < text.size() && is_digit(text[position])) {
        milliseconds += (text[position] - '0') * scale;
        scale /= 10;
        ++position;
      }
      if (position == start) return std::nullopt;
    }
  }
  std::string_view rest = text.substr(position);
  std::string_view after_blank = trimmed(rest);
  int hour = *hours;
  // The half of the day has to come off before is_zone sees the rest: PM alone has the form of a
  // zone, and 2:30 PM would pass as 2:30 in the morning. 12 am becomes 0 and 12 pm stays 12; hours
  // outside 1 to 12 are refused.
  if (take(after_blank, "am") || take(after_blank, "a.m.")) {
    if (hour < 1 || hour > 12) return std::nullopt;
    hour %= 12;
    rest = after_blank;
  } else if (take(after_blank, "pm") || take(after_blank, "p.m.")) {
    if (hour < 1 || hour > 12) return std::nullopt;
    hour = hour % 12 + 12;
    rest = after_blank;
  }
  // Second 60 is let through, as a leap second is written: 23:59:60 gives 86,400,000, a full day's
  // milliseconds.
  if (hour > 23 || *minutes > 59 || seconds > 60 || !is_zone(rest)) return std::nullopt;
  return hour * milliseconds_per_hour + (*minutes * 60 + seconds) * 1000 + milliseconds;
}

DateFormat::DateFormat() : text_(iso_format) {}

std::optional<DateFormat> DateFormat::parse(std::string_view format, std::string& problem) {
  int years = 0, months = 0, days = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    if (i + 1 == format.size()) {
      problem = "a lone % ends it";
      return std::nullopt;
    }
    switch (format[++i]) {
      case 'Y':
      case 'y':
        ++years;
        break;
      case 'm':
      case 'b':
      case 'B':
        ++months;
        break;
      case 'd':
        ++days;
        break;
      case '%':
        break;
      default:
        problem = "%" + std::string(1, format[i]) + " is not one of %Y %y %m %d %b %B %%";
        return std::nullopt;
    }
  }
  // The codes are counted by the part of the date they give, so a format with both %m and %b is
  // refused, as is one that repeats %d.
  if (years != 1 || months != 1 || days != 1) {
    problem = "it needs a year (%Y or %y), a month (%m, %b or %B) and %d, each once";
    return std::nullopt;
  }
  return DateFormat(format);
}

std::optional<CalendarDay> DateFormat::read_date(std::string_view date, std::size_t& end) const {
  const std::string_view format = text_;
  CalendarDay day;
  std::size_t position = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    // parse refuses a lone % at the end, so format[i + 1] exists here. Other characters must match
    // exactly: one blank in the format does not fit two in the date.
    if (format[i] != '%' || format[i + 1] == '%') {
      if (format[i] == '%') ++i;  // %% stands for one %
      if (position >= date.size() || date[position] != format[i]) return std::nullopt;
      ++position;
      continue;
    }
    std::optional<int> value;
    switch (format[++i]) {
      case 'Y':
        value = digits_at(date, position, 4, 4);
        day.year = value.value_or(0);
        break;
      case 'y':
        value = digits_at(date, position, 2, 2);
        // 70 gives 2070 and 71 gives 1971, so a two-digit year never fails the range check in
        // read.
        if (value) day.year = *value + (*value <= window_century_turn ? 2000 : 1900);
        break;
      case 'm':
        value = digits_at(date, position, 1, 2);
        day.month = value.value_or(0);
        break;
      case 'b':
      case 'B':
        value = month_name_at(date, position);
        day.month = value.value_or(0);
        break;
      default:  // 'd'
        value = digits_at(date, position, 1, 2);
        day.day = value.value_or(0);
        break;
    }
    if (!value) return std::nullopt;
  }
  // The values are not checked yet, so a month of 13 gets this far; end tells read where the rest
  // of the text starts.
  end = position;
  return day;
}

DateReading DateFormat::read(std::string_view text) const {
  text = trimmed(text);
  std::size_t end = 0;
  std::optional<CalendarDay> day = read_date(text, end);
  std::optional<std::int32_t> time;
  // Text after the date has to be accounted for, or the field is refused. That keeps %m/%d/%y from
  // reading 03/04/2024 as a day of 2020: the 24 left over begins with no joint.
  if (day && end < text.size()) {
    std::string_view rest = text.substr(end);
    if (take(rest, " as of ")) {
      // The day the trade counts for, written after the day it was booked.
      std::size_t as_of_end = 0;
      // This date replaces the first, of which only the form was checked: under %m/%d/%Y,
      // 01/05/2024 as of 01/03/2024 gives 3 January. Nothing may follow it.
      day = read_date(trimmed(rest), as_of_end);
      if (day && as_of_end != trimmed(rest).size()) day.reset();
    } else {
      for (const std::string_view joint : {"T", ", ", ",", "; ", ";", " at ", " "}) {
        std::string_view after = rest;
        if (!take(after, joint)) continue;
        time = read_time_of_day(after);
        // A joint that fits but leaves no readable time does not end the search; the next one is
        // tried.
        if (time) break;
      }
      if (!time) day.reset();
    }
  }
  if (!day) return {std::nullopt, std::nullopt, "is not written as " + text_};
  if (day->month < 1 || day->month > 12 || day->day < 1 ||
      day->day > days_in_month(day->year, day->month)) {
    return {std::nullopt, std::nullopt, "is not a day of the calendar"};
  }
  if (day->year < first_year || day->year > last_year) {
    return {std::nullopt, std::nullopt,
            "lies outside the years 1971 to 2070 that a transaction file can hold"};
  }
  // time is empty when the field held a date alone or an "as of" date.
  return {day, time, {}};
}

}  // namespace lotwright::importer
