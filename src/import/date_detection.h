// The date format of an export that does not state it, found from its rows: every date the
// export writes must read in the one format found. The formats tried are those brokers write:
// ISO's year first, the American month first, the European day first (with slashes, dots or
// dashes), a year of two digits first, and the month by name. Dates that fit two formats that
// read them differently (03/04/2024: 4 March or 3 April; 24-01-02: 2 January 2024 or 24
// January 2002) are a problem that asks for --date-format; so is an export whose dates fit no
// one format.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "import/date_format.h"

namespace lotwright::importer {

inline constexpr std::size_t candidate_count = 23;
std::span<const DateFormat> candidate_date_formats();

class DateFormatFinder {
 public:
  DateFormatFinder();
  // A date field of a row of the table; fields that no format reads (a footer's "Total") are
  // not dates and tell nothing.
  void take(std::size_t line, std::string_view field);
  // Whether some format reads the field.
  static bool reads_as_a_date(std::string_view field);

  // The format found, or nothing with the problem: the dates fit several formats that differ,
  // or no one format.
  std::optional<DateFormat> found(std::string& problem) const;

 private:
  struct Example {
    std::size_t line = 0;
    std::string text;
  };
  std::vector<bool> fits_;  // by candidate: whether it has read every date so far
  // By pair of candidates: the first date that the two read differently.
  std::vector<std::vector<std::optional<Example>>> differ_;
  std::optional<Example> first_unfitted_;  // the first date that left no candidate standing
};

}  // namespace lotwright::importer
