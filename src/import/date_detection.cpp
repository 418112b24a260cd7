/*
 * Finds the one date format that fits an export by elimination. Each field taken is read by the
 * candidates still standing; those that fail on a date are struck out, and each pair that reads it
 * as different days keeps the first such field as its example. The answer is drawn from the
 * survivors and these examples once the rows have been taken.
 */
#include "import/date_detection.h"

#include <array>
#include <utility>

#include "import/shown_field.h"

namespace lotwright::importer {
namespace {

std::vector<DateFormat> make_candidates() {
  constexpr std::array<std::string_view, candidate_count> texts{
      "%Y-%m-%d", "%Y/%m/%d", "%Y.%m.%d", "%Y%m%d",   "%m/%d/%Y",  "%d/%m/%Y",
      "%m/%d/%y", "%d/%m/%y", "%d.%m.%Y", "%d.%m.%y", "%d-%m-%Y",  "%m-%d-%Y",
      "%d-%m-%y", "%d-%b-%Y", "%d-%b-%y", "%d %b %Y", "%b %d, %Y", "%b %d %Y",
      "%d/%b/%Y", "%Y-%b-%d", "%y-%m-%d", "%y/%m/%d", "%y.%m.%d"};
  std::vector<DateFormat> formats;
  std::string problem;
  // parse must accept every text here, as its result is used unchecked; a candidate_count above
  // the number of texts would add empty ones, which it refuses.
  for (const std::string_view text : texts) formats.push_back(*DateFormat::parse(text, problem));
  return formats;
}

}  // namespace

std::span<const DateFormat> candidate_date_formats() {
  static const std::vector<DateFormat> formats = make_candidates();
  return formats;
}

DateFormatFinder::DateFormatFinder()
    : fits_(candidate_date_formats().size(), true),
      differ_(candidate_date_formats().size(),
              std::vector<std::optional<Example>>(candidate_date_formats().size())) {}

bool DateFormatFinder::reads_as_a_date(std::string_view field) {
  for (const DateFormat& format : candidate_date_formats()) {
    if (format.read(field).day) return true;
  }
  return false;
}

void DateFormatFinder::take(std::size_t line, std::string_view field) {
  const auto formats = candidate_date_formats();
  // The candidates still standing that read the field, and the days they read: on the stack,
  // a field at a time.
  std::array<std::size_t, candidate_count> readers{};
  std::array<CalendarDay, candidate_count> days{};
  std::size_t read = 0;
  for (std::size_t i = 0; i < formats.size(); ++i) {
    if (!fits_[i]) continue;
    if (const auto day = formats[i].read(field).day) {
      readers[read] = i;
      days[read++] = *day;
    }
  }
  if (read == 0) {
    // A date that none still standing reads leaves none standing; a field that no format
    // reads is no date.
    if (!reads_as_a_date(field)) return;
    // No candidate stands after this, so first_unfitted_ is set whenever found meets an empty
    // list, and it keeps the earliest such line.
    if (!first_unfitted_) first_unfitted_ = Example{line, std::string(field)};
    fits_.assign(fits_.size(), false);
    return;
  }
  for (std::size_t i = 0, next = 0; i < formats.size(); ++i) {
    if (next < read && readers[next] == i) {
      ++next;
    } else {
      fits_[i] = false;
    }
  }
  for (std::size_t a = 0; a < read; ++a) {
    for (std::size_t b = 0; b < read; ++b) {
      // 03/04/2024 is 4 March to %m/%d/%Y and 3 April to %d/%m/%Y, so the pair is marked, in both
      // orders; a later 03/25/2024 strikes out the second format, and the mark no longer counts.
      auto& example = differ_[readers[a]][readers[b]];
      if (days[a] != days[b] && !example) example = Example{line, std::string(field)};
    }
  }
}

std::optional<DateFormat> DateFormatFinder::found(std::string& problem) const {
  const auto formats = candidate_date_formats();
  std::vector<std::size_t> standing;
  for (std::size_t i = 0; i < formats.size(); ++i) {
    if (fits_[i]) standing.push_back(i);
  }
  if (standing.empty()) {
    problem = "the dates are not all written in one format (line " +
              std::to_string(first_unfitted_->line) + " writes " +
              quoted_field(first_unfitted_->text) + "); give --date-format";
    return std::nullopt;
  }
  // Formats that read every date alike are one: %m/%d/%Y and %d/%m/%Y read 05/05/2024 alike.
  const std::size_t chosen = standing.front();
  // Comparing with the first alone is enough: formats that agree with it on every date agree with
  // each other. When no dates were taken, all stand and the first candidate, %Y-%m-%d, is the
  // answer.
  for (const std::size_t other : standing) {
    if (const auto& example = differ_[chosen][other]) {
      problem = "the dates fit both " + formats[chosen].text() + " and " + formats[other].text() +
                ", which read them differently (line " + std::to_string(example->line) +
                " writes " + quoted_field(example->text) + "); give --date-format";
      return std::nullopt;
    }
  }
  return formats[chosen];
}

}  // namespace lotwright::importer
